/*
 * Serves every user-visible text of the program from one constant table: each row pairs a Txt id
 * with its Portuguese, Spanish and English wording, and a second, smaller table holds the main
 * window's captions as designed. At compile time the rows are gathered into an array indexed by
 * the id, and a static_assert stops the build when any id lacks a row or a Portuguese text. text()
 * and shownIn() then reach a row by a single array access and pick the column for a language code;
 * design() searches the designed captions and falls back to Portuguese. count() formats counts
 * with blanks between groups of three digits.
 */
#include "Texts.h"

#include <array>
#include <utility>

namespace {

// One row of the table: an id and one UTF-8 C string per language. Rows may stand in any order,
// since index() places each by its id; the strings are literals in static storage, so the pointers
// stay valid for the whole run.
struct Row {
    // The slot index() writes this row into; it must convert to a value below Txt::Count, and
    // every id below Txt::Count needs a row of its own or the build fails.
    Txt id;
    // The Portuguese text, which column() also returns for any language code other than 'e' and
    // 'i'; complete() refuses a null pointer here, so this column is never null.
    const char* p;
    // The column for code 'e'; Texts::text() turns a null here into an empty QString and shownIn()
    // into false instead of borrowing the Portuguese text, so the caller decides what to show. In
    // the table only AccessTimedOut and ConfigurationTimedOut leave it null.
    const char* e; // nullptr: shown in Portuguese only
    // The column for code 'i', with the same null rule as e. As in e, some rows hold the
    // Portuguese wording unchanged (the device list window's texts, the Bluetooth status lines),
    // so a non-null text here is not always English.
    const char* i;
};

// The one table of texts. UTF-8; the blanks are part of the texts.
constexpr Row kRows[] = {
    {Txt::Arquivo1, "Arquivo", "Archivo", "File"},
    {Txt::Abrir1, "Abrir...", "Abrir...", "Open..."},
    {Txt::Salvarcomo1, "Salvar como...", "Guardar como...", "Save as..."},
    {Txt::Imprimir1, "Imprimir", "Imprimir", "Print"},
    {Txt::mnSair, "Sair", "Salir", "Exit"},
    {Txt::Grafico1, "Gráfico", "Gráfico", "Graphic"},
    {Txt::mnSobre, "Sobre", "Sobre", "About"},
    {Txt::Label5, "Dados do Relatório", "Datos del Informe", "Report Data"},
    {Txt::Label1, "Título:", "Título:", "Title:"},
    {Txt::Label2, "Objetivo:", "Objetivo:", "Objective:"},
    {Txt::Label3, "Responsavel:", "Responsable:", "Responsible:"},
    {Txt::Label4, "Data:", "Fecha:", "Date:"},
    {Txt::Label6, "Dados do Instrumento", "Datos del Instrumento", "Instrument Data"},
    {Txt::Label7, "Dispositivo Remoto", "Dispositivo Remoto", "Remote Device"},
    {Txt::Label8, "Número do Instrumento:", "Número del Instrumento:", "Instrument Number:"},
    {Txt::Label9, "Tipo de Grandeza:", "Tipo de Magnitud:", "Quantity Type:"},
    {Txt::Label10, "Unidade:", "Unidad:", "Unit:"},
    {Txt::GroupBox1, "Interface", "Interfaz", "Interface"},
    {Txt::Button2, "Conectar", "Conectar", "Connect"},
    {Txt::GroupBox2, "Dispositivo", "Dispositivo", "Device"},
    {Txt::Button3, "Conectar", "Conectar", "Connect"},
    {Txt::Registros, "Registros", "Registros", "Records"},
    {Txt::CheckBox1, "Ativar registrar", "Activar registro", "Enable recording"},
    {Txt::Button6, "Carregar", "Descargar", "Download"},
    {Txt::Button4, "Configurar", "Configurar", "Configure"},
    {Txt::Button5, "Limpar", "Borrar", "Clear"},
    {Txt::Label11, "N° de Registros:", "N° de Registros:", "N° of Records:"},
    {Txt::Label12, "N° de Medições:", "N° de Mediciones:", "N° of Measurements:"},
    {Txt::Label15, "N°:", "N°:", "N°:"},
    {Txt::Label16, "MAC:", "MAC:", "MAC:"},
    {Txt::Button7, "Selecionar", "Seleccionar", "Select"},
    {Txt::GroupBox3, "Interface", "Interfaz", "Interface"},
    {Txt::WindowCaption, "TERVIX.V1.0", "TERVIX.V1.0", "TERVIX.V1.0"},
    {Txt::ApplicationTitle, "Datalogger TERVIX", "Datalogger TERVIX", "Datalogger TERVIX"},

    {Txt::HeaderRecord, "  REG.    ", "  REG.    ", "  REC.    "},
    {Txt::HeaderDate, "   DATA   ", "   FECHA  ", "  DATE    "},
    {Txt::HeaderTime, "   HORA   ", "  HORAS  ", "   TIME   "},
    {Txt::HeaderValue, "  VALOR         ", "  VALOR         ", "  VALUE         "},

    {Txt::SettingsFileCannotOpen, "O arquivo não pode ser aberto.\n",
     "O arquivo não pode ser aberto.\n", "O arquivo não pode ser aberto.\n"},

    {Txt::UsbConnected, "Interface conectada", "Interface conectada", "Interface connected"},
    {Txt::UsbDisconnected, "Interface desconectada", "Interface desconectada",
     "Interface disconnected"},
    {Txt::UsbDisconnectedAfterReset, "Desconectado", "Desconectado", "Disconnected"},
    {Txt::UsbButtonWhileOpen, "Desconectar", "Desconectar", "Disconnect"},
    {Txt::UsbButtonWhileClosed, "Conectar", "Conectar", "Connect"},
    {Txt::UsbOpenFailed, "Erro ao abrir o dispositivo USB.", "Error para abrir el dispositivo USB.",
     "Error opening USB device."},
    {Txt::InterfaceLost, "A interface USB foi perdida.", "Se perdió la interfaz USB.",
     "The USB interface was lost."},
    {Txt::SendFailed, "Erro ao tentar enviar dados.", "Error al intentar enviar datos.",
     "Error when trying to send data."},
    {Txt::RemoteButtonConnect, "Conectar", "Conectar", "Connect"},
    {Txt::RemoteButtonDisconnect, "Desconectar", "Desconectar", "Disconnect"},

    {Txt::BtConnected,
     "BT Conectado. Dispositivo: ", "BT Conectado. Dispositivo: ", "BT Conectado. Dispositivo: "},
    {Txt::BtConnecting, "BT Conectando...", "BT Conectando...", "BT Conectando..."},
    {Txt::BtConnectionError, "Erro de Conexão BT", "Erro de Conexão BT", "Erro de Conexão BT"},
    {Txt::BtConnectionFailed, "Conexão BT falhou", "Conexão BT falhou", "Conexão BT falhou"},
    {Txt::BtDisconnected, "BT Desconectado. Dispositivo: ", "BT Desconectado. Dispositivo: ",
     "BT Desconectado. Dispositivo: "},
    {Txt::Accessing, "Acessando...", "Acessando...", "Acessando..."},
    {Txt::AccessFinished, "Acesso finalizado", "Acesso finalizado", "Acesso finalizado"},
    {Txt::AccessConfirmed, "Acesso confirmado", "Acesso confirmado", "Acesso confirmado"},
    {Txt::LinkLost, "Desconetado", "Desconetado", "Desconetado"},
    {Txt::ConfigurationReceived, "Concluido", "Terminado", "Finished"},
    {Txt::AccessTimedOut, "Verifique se o registrador está habilitado e tente novamente", nullptr,
     nullptr},
    {Txt::ConfigurationTimedOut,
     "Feche o programa, desconecte e reconecte a interface,reinicie o programa e tente novamente",
     nullptr, nullptr},
    {Txt::AddressTooLong,
     "O endereço do dispositivo tem mais de 13 caracteres e não pode ser enviado.",
     "La dirección del dispositivo tiene más de 13 caracteres y no se puede enviar.",
     "The device address is longer than 13 characters and cannot be sent."},
    {Txt::NoAddress, "Selecione um dispositivo antes de conectar.",
     "Seleccione un dispositivo antes de conectar.", "Select a device before connecting."},
    {Txt::LoadingConfiguration, "Carregando configurações, aguarde.", "Cargando, espera",
     "loading, wait"},
    {Txt::RecordingSwitchSent, "Ativando/Desativando leitura de registros",
     "Activación de registros de lectura", "Activating reading records"},
    {Txt::ClearingRecords, "Limpando registros", "Terminado", "Finished"},
    {Txt::Done, "Concluido", "Concluido", "Concluido"},
    {Txt::ClearTitle, "Limpar registros", "Borrar registros", "Clear records"},
    {Txt::ClearQuestion, "Deseja realmente continuar?", "¿Desea realmente continuar?",
     "Do you really want to continue?"},
    {Txt::Transferring, "Aguarde. Tranferindo...", "Aguarde. Tranferindo...",
     "Aguarde. Tranferindo..."},
    {Txt::RecordsIncomplete,
     "A resposta do registrador chegou incompleta: só os registros recebidos foram carregados.",
     "La respuesta del registrador llegó incompleta: solo se cargaron los registros recibidos.",
     "The logger's reply was incomplete: only the records received were loaded."},
    {Txt::LoggerNoAnswer, "O registrador não respondeu.", "El registrador no respondió.",
     "The logger did not answer."},
    {Txt::ModuleNoAnswer, "O módulo Bluetooth não respondeu.", "El módulo Bluetooth no respondió.",
     "The Bluetooth module did not answer."},
    {Txt::CommandTimedOut, "Tempo esgotado.", "Tiempo agotado.", "Timed out."},

    // Record set: quantity names, value column headers, records that cannot be converted.
    {Txt::TypePressure, "PRESSÃO", "PRESIÓN", "PRESSURE"},
    {Txt::TypeTemperature, "TEMPERATURA", "TEMPERATURA", "TEMPERATURE"},
    {Txt::TypeHumidity, "UMIDADE    ", "HUMEDAD    ", "HUMIDITY   "},
    {Txt::ValueHeaderMbar, " VALOR (mBAR)   ", " VALOR (mBAR)   ", " VALUE (mBAR)   "},
    {Txt::ValueHeaderBar, " VALOR (BAR)    ", " VALOR (BAR)    ", " VALUE (BAR)    "},
    {Txt::ValueHeaderKpa, " VALOR (KPA)    ", " VALOR (KPA)    ", " VALUE (KPA)    "},
    {Txt::ValueHeaderKgfCm2, " VALOR (KGF/cm²)", " VALOR (KGF/cm²)", " VALUE (KGF/cm²)"},
    {Txt::ValueHeaderPsi, " VALOR (PSI)    ", " VALOR (PSI)    ", " VALUE (PSI)    "},
    {Txt::ValueHeaderMmHg, " VALOR (mmHG)   ", " VALOR (mmHG)   ", " VALUE (mmHG)   "},
    {Txt::ValueHeaderInHg, " VALOR (inHG)   ", " VALOR (inHG)   ", " VALUE (inHG)   "},
    {Txt::ValueHeaderMmH2o, " VALOR (mmH2O)  ", " VALOR (mmH2O)  ", " VALUE (mmH2O)  "},
    {Txt::ValueHeaderMH2o, " VALOR (MH2O)   ", " VALOR (MH2O)   ", " VALUE (MH2O)   "},
    {Txt::ValueHeaderNewton, " VALOR ( N )    ", " VALOR ( N )    ", " VALUE ( N )    "},
    {Txt::ValueHeaderFahrenheit, " VALOR (ºF)     ", " VALOR (ºF)     ", " VALUE (ºF)     "},
    {Txt::ValueHeaderCelsius, " VALOR (ºC)     ", " VALOR (ºC)     ", " VALUE (ºC)     "},
    {Txt::ValueHeaderHumidity, " VALOR (%)      ", " VALOR (%)      ", " VALUE (%)      "},
    // %1 record number, %2 day, %3 month.
    {Txt::RecordDateInvalid,
     "Registro %1: dia %2 do mês %3 não é uma data válida. Os registros seguintes não foram "
     "carregados.",
     "Registro %1: el día %2 del mes %3 no es una fecha válida. Los registros siguientes no se "
     "cargaron.",
     "Record %1: day %2 of month %3 is not a valid date. The records after it were not loaded."},
    // %1 record number, %2 hours, %3 minutes, %4 seconds.
    {Txt::RecordTimeInvalid,
     "Registro %1: %2:%3:%4 não é uma hora válida. Os registros seguintes não foram carregados.",
     "Registro %1: %2:%3:%4 no es una hora válida. Los registros siguientes no se cargaron.",
     "Record %1: %2:%3:%4 is not a valid time. The records after it were not loaded."},

    // Device list window and its confirmation window: Portuguese in every language.
    {Txt::DeviceListTitle, "Lista de dispositivos", "Lista de dispositivos",
     "Lista de dispositivos"},
    {Txt::DeviceListLabel1,
     "Lista de Dispositivos:", "Lista de Dispositivos:", "Lista de Dispositivos:"},
    {Txt::DeviceListLabel2, "Código:", "Código:", "Código:"},
    {Txt::DeviceListLabel3, "Número:", "Número:", "Número:"},
    {Txt::DeviceListLabel4, "Quantidade:", "Quantidade:", "Quantidade:"},
    {Txt::DeviceListInserir, "Inserir", "Inserir", "Inserir"},
    {Txt::DeviceListApagar, "Apagar", "Apagar", "Apagar"},
    {Txt::DeviceListEditar, "Editar", "Editar", "Editar"},
    {Txt::DeviceListGravar, "Gravar", "Gravar", "Gravar"},
    {Txt::DeviceListFechar, "Fechar", "Fechar", "Fechar"},
    {Txt::DeviceCodeEmpty, "Entre com um código!", "Entre com um código!", "Entre com um código!"},
    {Txt::DeviceCodeInvalid, "O código deve ter 12 caracteres hexadecimais (0 a 9, A a F).",
     "O código deve ter 12 caracteres hexadecimais (0 a 9, A a F).",
     "O código deve ter 12 caracteres hexadecimais (0 a 9, A a F)."},
    // %1 the largest number of entries the file holds.
    {Txt::DeviceListFull, "A lista está cheia: cabem no máximo %1 dispositivos.",
     "A lista está cheia: cabem no máximo %1 dispositivos.",
     "A lista está cheia: cabem no máximo %1 dispositivos."},
    {Txt::DeviceListCannotOpen, "O arquivo não pode ser aberto.\n",
     "O arquivo não pode ser aberto.\n", "O arquivo não pode ser aberto.\n"},
    {Txt::DeviceListCannotCreate, "The lst file can't be opened.\n",
     "The lst file can't be opened.\n", "The lst file can't be opened.\n"},
    {Txt::DeviceListWriteError, "Erro de escrita no arquivo.\n", "Erro de escrita no arquivo.\n",
     "Erro de escrita no arquivo.\n"},
    {Txt::ConfirmationTitle, "ATENÇÃO!", "ATENÇÃO!", "ATENÇÃO!"},
    {Txt::ConfirmationQuestion, "Deseja sair sem gravar as alterações?",
     "Deseja sair sem gravar as alterações?", "Deseja sair sem gravar as alterações?"},
    {Txt::ConfirmationSim, "Sim", "Sim", "Sim"},
    {Txt::ConfirmationNao, "Não", "Não", "Não"},

    // Reports and About box.
    {Txt::ExportPdf, "Exportar PDF...", "Exportar PDF...", "Export PDF..."},
    {Txt::PdfFilter, "Documento PDF (*.pdf)", "Documento PDF (*.pdf)", "PDF document (*.pdf)"},
    {Txt::PdfCannotWrite, "O arquivo PDF não pode ser gravado: ",
     "No se puede grabar el archivo PDF: ", "The PDF file cannot be written: "},
    {Txt::AboutCaption, "Sobre Registrador", "Sobre Registrador", "About Datalogger"},
    {Txt::AboutVersion, " Versão: beta", " Versión: 1.3", " Version: 1.3"},
    {Txt::AboutOk, "OK", "OK", "OK"},

    // Configuration dialog and sending the configuration.
    {Txt::ConfigCaption, "Configuração", "Configuración", "Configuration"},
    {Txt::ConfigLabel3, "Hora:", "Horas:", "Time:"},
    {Txt::ConfigLabel4, "Data:", "Fecha:", "Date:"},
    {Txt::ConfigLabel1, "Intervalo de registro:", "Intervalo de grabación:", "Sample Rate(Sec):"},
    {Txt::ConfigLabel2, " H   M   S", " H   M   S", " H   M   S"},
    {Txt::ConfigLabel5, "Número de registros:", "Número de registros:", "Number of records:"},
    {Txt::ConfigLabel8, "Número de medições:", "Número de medições:", "Número de medições:"},
    {Txt::ConfigGroupBox1, " Registrador ", " Registrador ", " Recorder "},
    {Txt::ConfigRadioButton2, " Fixo", " Fijo", " Fixed"},
    {Txt::ConfigRadioButton3, " Continuo ", " Continuo ", " Continuous "},
    {Txt::ConfigButton1, "Enviar", "Enviar", "Send"},
    {Txt::ConfigButton2, "Fechar", "Fechar", "Fechar"},
    {Txt::ConfigRecordsOutOfRange, "Número de registro deve ser entre 2 e 3600",
     "El número de registro debe ser entre 2 y 3600",
     "The number of records must be a number between 2 and 3600 "},
    {Txt::ConfigMeasurementsOutOfRange, "Número de medições deve ser entre 1 e 50",
     "El número de registro debe ser entre 1 y 50",
     "The number of records must be a number between 1 and 50 "},
    {Txt::ConfigSent, "Arquivo enviado.", "Archivo enviado.", "file sent."},
    // %1 the interval field as it stands.
    {Txt::ConfigIntervalInvalid,
     "\"%1\" não é um intervalo de registro válido: use hh:mm:ss, com horas de 00 a 23 e "
     "minutos e segundos de 00 a 59.",
     "\"%1\" no es un intervalo de grabación válido: use hh:mm:ss, con horas de 00 a 23 y "
     "minutos y segundos de 00 a 59.",
     "\"%1\" is not a valid recording interval: use hh:mm:ss, with hours from 00 to 23 and "
     "minutes and seconds from 00 to 59."},
    {Txt::ConfigIntervalZero,
     "O intervalo de registro não pode ser 00:00:00; o menor intervalo é 00:00:01.",
     "El intervalo de grabación no puede ser 00:00:00; el menor intervalo es 00:00:01.",
     "The recording interval cannot be 00:00:00; the shortest interval is 00:00:01."},

    // Chart window and its drawing.
    {Txt::ChartCaption, "Gráfico", "Gráfico", "Graphic"},
    {Txt::ChartButton1, "Todos os registros", "Todos os registros", "All records"},
    {Txt::ChartPrint1, "Imprimir", "Imprimir", "print"},
    {Txt::ChartLabel1, "Registro inicial", "Registro inicial", "Initial record"},
    {Txt::ChartLabel2, "Último Registro", "Ultimo Registro", "Last record"},
    {Txt::ChartLabel3, "Registro final", "Registro final", "Record end"},
    {Txt::ChartLabel4, "Seleção da medição:", "Seleção da medição:", "Seleção da medição:"},
    {Txt::ChartConfirmar, "Confirmar", "Confirmar", "Confirmar"},
    {Txt::ChartFechar, "Fechar", "Fechar", "Fechar"},
    {Txt::ChartAxisTime, "Hora", "Horas", "Time"},
    {Txt::ChartAxisDate, "Data", "Fecha", "Date"},
    {Txt::ChartAxisRecord, "Registro", "Registro", "Record  "},
    {Txt::ChartLowest,
     "Menor valor registrado:", "Valor más bajo registrado:", "Lowest recorded value:"},
    {Txt::ChartRecordNumber, "Registro n°:", "Registro n°:", "Record n°:"},
    {Txt::ChartHighest,
     "Maior valor registrado:", "Valor más alto registrado:", "Highest recorded value:"},
    {Txt::ChartRecordDamaged,
     "O registro %1 não tem um valor válido (\"%2\").\nA medição não pode ser desenhada.\n",
     "El registro %1 no tiene un valor válido (\"%2\").\nLa medición no se puede dibujar.\n",
     "Record %1 has no valid value (\"%2\").\nThe measurement cannot be drawn.\n"},
    {Txt::ChartNoRecords, "A medição %1 não tem registros.", "La medición %1 no tiene registros.",
     "Measurement %1 has no records."},
    {Txt::ChartPictureCannotWrite, "O arquivo \"%1\" não pode ser gravado: %2\n",
     "El archivo \"%1\" no se puede grabar: %2\n", "The file \"%1\" cannot be written: %2\n"},

    // Data files and CSV export.
    {Txt::ExportarCsv1, "Exportar CSV...", "Exportar CSV...", "Export CSV..."},
    {Txt::CsvFilter, "Arquivo CSV (*.csv)", "Archivo CSV (*.csv)", "CSV file (*.csv)"},
    {Txt::ExportarPlanilha1, "Exportar planilha...", "Exportar hoja de cálculo...",
     "Export spreadsheet..."},
    {Txt::XlsxFilter, "Planilha (*.xlsx)", "Hoja de cálculo (*.xlsx)", "Spreadsheet (*.xlsx)"},
    {Txt::TitleEmpty, "O Campo Título deve ser preechido.",
     "El Campo de Título debe ser completado.", "Title field must be filled."},
    {Txt::FileCannotBeSaved, "O arquivo não pode ser salvo.\n", "El archivo no se pudo abrir.\n",
     "The file can't be saved.\n"},
    {Txt::FileWriteError, "Erro de escrita no arquivo.\n", "Error al escribir en el archivo.\n",
     "Error writing to file.\n"},
    {Txt::FileCannotBeOpened, "O arquivo não pode ser aberto.\n", "El archivo no se pudo abrir.\n",
     "The file can't be opened.\n"},
    {Txt::DataFilePartlyRead, "Arquivo incompleto: %1 de %2 linhas lidas.",
     "Archivo incompleto: %1 de %2 líneas leídas.", "Incomplete file: %1 of %2 rows read."},
    {Txt::DataFileTooShort,
     "O arquivo não é um arquivo de dados: ele termina antes do fim do cabeçalho.\n",
     "El archivo no es un archivo de datos: termina antes del final del encabezado.\n",
     "The file is not a data file: it ends before the end of its header.\n"},
    // %1 the header line (1-based), %2 what it holds.
    {Txt::DataFileNotANumber,
     "O arquivo não é um arquivo de dados: a linha %1 do cabeçalho deveria conter um número "
     "inteiro e contém \"%2\".\n",
     "El archivo no es un archivo de datos: la línea %1 del encabezado debería contener un "
     "número entero y contiene \"%2\".\n",
     "The file is not a data file: header line %1 should hold a whole number but holds "
     "\"%2\".\n"},
    // %1 the field's name (FieldTitle...), %2 the characters the file cannot hold.
    {Txt::FieldNotStorable,
     "O campo %1 contém caracteres que não podem ser gravados no arquivo: %2",
     "El campo %1 contiene caracteres que no se pueden guardar en el archivo: %2",
     "The %1 field holds characters that cannot be written to the file: %2"},
    {Txt::FieldTitle, "Título", "Título", "Title"},
    {Txt::FieldObjective, "Objetivo", "Objetivo", "Objective"},
    {Txt::FieldResponsible, "Responsável", "Responsable", "Responsible"},
    {Txt::DataFileForeign, "O arquivo não é um arquivo de dados do TERVIX.\n",
     "El archivo no es un archivo de datos de TERVIX.\n", "The file is not a TERVIX data file.\n"},
    {Txt::LoggerHoldsNoRecords, "O registrador não tem registros para carregar.",
     "El registrador no tiene registros para cargar.", "The logger holds no records to download."},
    // %1 the record count of the header (line 14), %2 the record lines of the file, %3 the
    // rows shown. Short enough for the status bar.
    {Txt::DataFileRowsBeyondCount,
     "O cabeçalho conta %1 registros, o arquivo %2 linhas: %3 mostradas.",
     "El encabezado cuenta %1 registros, el archivo %2 líneas: %3 mostradas.",
     "The header counts %1 records, the file %2 rows: %3 shown."},
    // Followed by the output's name.
    {Txt::OutputIsInput,
     "O arquivo de saída é o próprio arquivo de dados lido; ele não foi alterado.\n",
     "El archivo de salida es el mismo archivo de datos leído; no se modificó.\n",
     "The output file is the data file being read; it was left unchanged.\n"},
    // %1 the device list file, %2 its first entry.
    {Txt::DeviceListEntryInvalid,
     "A primeira entrada de %1 não é um endereço de 12 dígitos hexadecimais: \"%2\"\n",
     "La primera entrada de %1 no es una dirección de 12 dígitos hexadecimales: \"%2\"\n",
     "The first entry of %1 is not an address of 12 hexadecimal digits: \"%2\"\n"},

    // The records of a download that are about to be cleared before they were saved.
    {Txt::UnsavedTitle, "Registros não salvos", "Registros no guardados", "Unsaved records"},
    {Txt::UnsavedQuestion,
     "Os registros carregados ainda não foram salvos. Deseja salvá-los antes de continuar?",
     "Los registros cargados aún no se han guardado. ¿Desea guardarlos antes de continuar?",
     "The downloaded records have not been saved yet. Do you want to save them before going "
     "on?"},
    {Txt::UnsavedSave, "Salvar", "Guardar", "Save"},
    {Txt::UnsavedDiscard, "Descartar", "Descartar", "Discard"},
    {Txt::UnsavedCancel, "Cancelar", "Cancelar", "Cancel"},

    // The chart window's start box refused a typed start; %1 what was typed.
    {Txt::ChartStartNotListed, "\"%1\" não está na lista: escolha um registro inicial dela.",
     "\"%1\" no está en la lista: elija un registro inicial de ella.",
     "\"%1\" is not in the list: pick a start record from it."},

    // Analysis: statistics, limits and the interactive chart.
    {Txt::Estatisticas1, "Estatísticas", "Estadísticas", "Statistics"},
    {Txt::Analise1, "Análise", "Análisis", "Analysis"},
    {Txt::LimitLowerNotANumber, "O limite inferior \"%1\" não é um número.",
     "El límite inferior \"%1\" no es un número.", "The lower limit \"%1\" is not a number."},
    {Txt::LimitUpperNotANumber, "O limite superior \"%1\" não é um número.",
     "El límite superior \"%1\" no es un número.", "The upper limit \"%1\" is not a number."},
    {Txt::LimitLowerAboveUpper, "O limite inferior está acima do limite superior.",
     "El límite inferior está por encima del límite superior.",
     "The lower limit is above the upper limit."},
    {Txt::LimitsCannotSave, "Os limites não puderam ser gravados em \"%1\".\n",
     "Los límites no se pudieron grabar en \"%1\".\n",
     "The limits could not be written to \"%1\".\n"},
    {Txt::StatsRecordDamaged,
     "O registro %1 não tem um valor válido (\"%2\") e fica fora das estatísticas.",
     "El registro %1 no tiene un valor válido (\"%2\") y queda fuera de las estadísticas.",
     "Record %1 has no valid value (\"%2\") and is left out of the statistics."},
    {Txt::StatsLower, "Limite inferior:", "Límite inferior:", "Lower limit:"},
    {Txt::StatsUpper, "Limite superior:", "Límite superior:", "Upper limit:"},
    {Txt::StatsApply, "Aplicar", "Aplicar", "Apply"},
    {Txt::StatsCopy, "Copiar", "Copiar", "Copy"},
    {Txt::StatsClose, "Fechar", "Cerrar", "Close"},
    {Txt::StatsAll, "Todas", "Todas", "All"},
    {Txt::StatsMeasurement, "Medição %1", "Medición %1", "Measurement %1"},
    {Txt::StatsRecords, "Registros", "Registros", "Records"},
    {Txt::StatsFirst, "Início", "Inicio", "First"},
    {Txt::StatsLast, "Fim", "Fin", "Last"},
    {Txt::StatsSpan, "Duração (s)", "Duración (s)", "Span (s)"},
    {Txt::StatsInterval, "Intervalo (s)", "Intervalo (s)", "Interval (s)"},
    {Txt::StatsMin, "Mínimo", "Mínimo", "Minimum"},
    {Txt::StatsMinRecord, "Registro do mínimo", "Registro del mínimo", "Record of minimum"},
    {Txt::StatsMinTime, "Data-hora do mínimo", "Fecha-hora del mínimo", "Time of minimum"},
    {Txt::StatsMax, "Máximo", "Máximo", "Maximum"},
    {Txt::StatsMaxRecord, "Registro do máximo", "Registro del máximo", "Record of maximum"},
    {Txt::StatsMaxTime, "Data-hora do máximo", "Fecha-hora del máximo", "Time of maximum"},
    {Txt::StatsMean, "Média", "Media", "Mean"},
    {Txt::StatsSd, "Desvio padrão", "Desviación estándar", "Standard deviation"},
    {Txt::StatsMkt, "Temperatura cinética média", "Temperatura cinética media",
     "Mean kinetic temperature"},
    {Txt::StatsBelow, "Abaixo: %1", "Debajo: %1", "Below: %1"},
    {Txt::StatsAbove, "Acima: %1", "Encima: %1", "Above: %1"},
    {Txt::StatsOutsideRecords, "registros", "registros", "records"},
    {Txt::StatsExcursions, "excursões", "excursiones", "excursions"},
    {Txt::StatsDuration, "tempo (s)", "tiempo (s)", "time (s)"},
    {Txt::StatsFirstTime, "início da primeira", "inicio de la primera", "first began"},
    {Txt::AnalysisReset, "Restaurar", "Restablecer", "Reset"},
    {Txt::AnalysisExportPng, "Exportar PNG...", "Exportar PNG...", "Export PNG..."},
    {Txt::AnalysisExportSvg, "Exportar SVG...", "Exportar SVG...", "Export SVG..."},
    {Txt::AnalysisRecord, "Registro", "Registro", "Record"},
    {Txt::AnalysisTime, "Data e hora", "Fecha y hora", "Date and time"},
    {Txt::AnalysisMeasurement, "M", "M", "M"},
    {Txt::AnalysisHint, "Roda: zoom   arrastar: zoom na área   botão direito: mover",
     "Rueda: zoom   arrastrar: zoom en el área   botón derecho: mover",
     "Wheel: zoom   drag: zoom to area   right button: pan"},

    // Transfers. %1 and %2 are record counts.
    {Txt::DownloadProgressRecords, "%1 de %2 registros", "%1 de %2 registros", "%1 of %2 records"},
    {Txt::DownloadIncompleteStatus, "Incompleto: %1 de %2 registros",
     "Incompleto: %1 de %2 registros", "Incomplete: %1 of %2 records"},
    {Txt::DownloadStopped, "O registrador enviou %1 de %2 registros; a transferência parou.",
     "El registrador envió %1 de %2 registros; la transferencia se detuvo.",
     "The logger sent %1 of %2 records; the transfer stopped."},
    {Txt::DownloadLeftRecords,
     "O registrador guarda %1 registros; um carregamento traz no máximo %2, e %3 ficaram no "
     "registrador.",
     "El registrador guarda %1 registros; una descarga trae como máximo %2, y %3 quedaron en el "
     "registrador.",
     "The logger holds %1 records; one download carries at most %2, and %3 were left in the "
     "logger."},
    {Txt::ClearHeldRecords, "Apagar os %1 registros guardados no registrador?",
     "¿Borrar los %1 registros que guarda el registrador?",
     "Erase the %1 records held by the logger?"},
    {Txt::ClearNotDownloaded, "%1 deles não foram carregados nesta conexão.",
     "%1 de ellos no se cargaron en esta conexión.",
     "%1 of them were not downloaded in this connection."},
    {Txt::ConfigBeyondOneDownload,
     "%1 registros x %2 medições são %3 registros, mas um carregamento traz no máximo %4: os "
     "demais nunca poderão ser carregados, e \"Limpar\" os apagaria. Enviar assim mesmo?",
     "%1 registros x %2 mediciones son %3 registros, pero una descarga trae como máximo %4: los "
     "demás nunca se podrán cargar, y \"Borrar\" los borraría. ¿Enviar de todos modos?",
     "%1 records x %2 measurements make %3 records, but one download carries at most %4: the "
     "rest could never be downloaded, and \"Clear\" would erase them. Send anyway?"},
    // The spreadsheet export. Sheet names hold at most 31 characters.
    {Txt::SheetRecords, "Registros", "Registros", "Records"},
    {Txt::SheetStatistics, "Estatísticas", "Estadísticas", "Statistics"},
    {Txt::SheetLogger, "Registrador", "Registrador", "Logger"},
    {Txt::SheetChart, "Gráfico", "Gráfico", "Chart"},
    {Txt::SheetMeasurement, "Medição", "Medición", "Measurement"},
    {Txt::SheetRecord, "Registro", "Registro", "Record"},
    {Txt::SheetTime, "Data e hora", "Fecha y hora", "Date and time"},
    {Txt::SheetValue, "Valor", "Valor", "Value"},
    {Txt::SheetUnit, "Unidade", "Unidad", "Unit"},
    {Txt::SheetField, "Campo", "Campo", "Field"},
    {Txt::SheetIssueDate, "Data da emissão", "Fecha de emisión", "Issue date"},
    {Txt::SheetQuantity, "Tipo de grandeza", "Tipo de magnitud", "Quantity"},
    {Txt::SheetQuantityCode, "Código da grandeza", "Código de magnitud", "Quantity code"},
    {Txt::SheetUnitCode, "Código da unidade", "Código de unidad", "Unit code"},
    {Txt::SheetDecimalsCode, "Código de casas decimais", "Código de decimales", "Decimals code"},
    {Txt::SheetSpareCode, "Código reserva", "Código de reserva", "Spare code"},
    {Txt::SheetRangeValue, "Faixa", "Rango", "Range"},
    {Txt::SheetEquipment, "Número do equipamento", "Número del equipo", "Equipment number"},
    {Txt::SheetRecordsPerMeasurement, "Registros por medição", "Registros por medición",
     "Records per measurement"},
    {Txt::SheetConfiguredMeasurements, "Medições configuradas", "Mediciones configuradas",
     "Configured measurements"},
    {Txt::SheetStoredMeasurements, "Medições armazenadas", "Mediciones almacenadas",
     "Stored measurements"},
    {Txt::SheetOrigin, "Origem", "Origen", "Origin"},
    {Txt::SheetOriginDownload, "Carregado do registrador", "Descargado del registrador",
     "Downloaded from the logger"},
    {Txt::SheetOriginFile, "Arquivo de dados", "Archivo de datos", "Data file"},
    {Txt::SheetFile, "Arquivo", "Archivo", "File"},
    {Txt::SheetRecordsExpected, "Registros esperados", "Registros esperados", "Records expected"},
    {Txt::SheetRecordsHeld, "Registros na tabela", "Registros en la tabla", "Records in the table"},
    {Txt::SheetRowsAnnounced, "Linhas anunciadas pelo arquivo", "Líneas anunciadas por el archivo",
     "Rows the file announces"},
    {Txt::SheetRowsRead, "Linhas lidas do arquivo", "Líneas leídas del archivo",
     "Rows read from the file"},
    // The receipt of the download shown: when it ended by the PC's clock, what arrived, and
    // the records whose times a user should look at.
    {Txt::SheetDownloadFinished, "Fim do carregamento (hora do PC)",
     "Fin de la descarga (hora del PC)", "Download finished (PC time)"},
    {Txt::SheetUtcOffset, "Diferença do PC para UTC", "Diferencia del PC con UTC",
     "PC's offset from UTC"},
    {Txt::SheetRecordsAnnounced, "Registros anunciados", "Registros anunciados",
     "Records announced"},
    {Txt::SheetRecordsReceived, "Registros recebidos", "Registros recibidos", "Records received"},
    {Txt::SheetRecordsBeyondOneReply, "Registros além do que um carregamento traz",
     "Registros más allá de lo que trae una descarga", "Records beyond what one download carries"},
    {Txt::SheetTransferStopped, "A transferência parou", "La transferencia se detuvo",
     "Transfer stopped"},
    {Txt::SheetYes, "Sim", "Sí", "Yes"},
    {Txt::SheetNo, "Não", "No", "No"},
    {Txt::SheetUndated, "Registros sem data válida", "Registros sin fecha válida",
     "Records without a valid date"},
    {Txt::SheetBackwards, "Horários que voltam atrás", "Horas que retroceden",
     "Times going backwards"},
    {Txt::SheetFuture, "Registros depois do relógio do PC ao carregar",
     "Registros posteriores al reloj del PC al descargar",
     "Records after the PC's clock at download"},
    {Txt::SheetIrregular, "Intervalos diferentes do usual", "Intervalos distintos del habitual",
     "Intervals differing from the usual one"},
    // The interface check: the report's lines, then each finding (what stands in the way,
    // followed by the command that removes it). %1, %2, %3 are paths, names and numbers.
    {Txt::DetailsButton, "Detalhes...", "Detalles...", "Details..."},
    {Txt::DoctorTitle, "Verificação da interface", "Verificación de la interfaz",
     "Interface check"},
    {Txt::DoctorInterface, "Interface: %1", "Interfaz: %1", "Interface: %1"},
    {Txt::DoctorFirstFtdiPort, "primeira porta serial FTDI", "primer puerto serie FTDI",
     "first FTDI serial port"},
    {Txt::DoctorSerialPort, "porta serial %1", "puerto serie %1", "serial port %1"},
    {Txt::DoctorFtdiDevice0, "dispositivo FTDI 0 pela libftdi (--ftdi)",
     "dispositivo FTDI 0 mediante libftdi (--ftdi)", "FTDI device 0 through libftdi (--ftdi)"},
    {Txt::DoctorSimulated, "placa simulada (--simulate)", "placa simulada (--simulate)",
     "simulated board (--simulate)"},
    {Txt::DoctorUser, "Usuário: %1; grupos: %2; grupos da conta: %3",
     "Usuario: %1; grupos: %2; grupos de la cuenta: %3",
     "User: %1; groups: %2; the account's groups: %3"},
    {Txt::DoctorSerialPorts, "Portas seriais:", "Puertos serie:", "Serial ports:"},
    {Txt::DoctorNone, "nenhum", "ninguno", "none"},
    {Txt::DoctorOpens, "este usuário pode abri-lo", "este usuario puede abrirlo",
     "this user can open it"},
    {Txt::DoctorPermissionDenied, "sem permissão", "sin permiso", "permission denied"},
    {Txt::DoctorInUse, "em uso por %1", "en uso por %1", "in use by %1"},
    {Txt::DoctorMissing, "não existe", "no existe", "does not exist"},
    {Txt::DoctorNotDevice, "não é um dispositivo", "no es un dispositivo", "not a device"},
    {Txt::DoctorFtdiDevices,
     "Dispositivos FTDI (libftdi):", "Dispositivos FTDI (libftdi):", "FTDI devices (libftdi):"},
    {Txt::DoctorFtdiNotBuilt, "libftdi não incluída nesta versão",
     "libftdi no incluida en esta versión", "libftdi is not in this build"},
    {Txt::DoctorFtdiCannotList, "a libftdi não consegue listar o USB: %1",
     "libftdi no puede listar el USB: %1", "libftdi cannot list the USB bus: %1"},
    {Txt::DoctorKernelDriver, "driver do kernel: %1", "controlador del núcleo: %1",
     "kernel driver: %1"},
    {Txt::DoctorFtdiSio, "Driver ftdi_sio do kernel: %1", "Controlador ftdi_sio del núcleo: %1",
     "Kernel driver ftdi_sio: %1"},
    {Txt::DoctorLoaded, "carregado", "cargado", "loaded"},
    {Txt::DoctorNotLoaded, "não carregado", "no cargado", "not loaded"},
    {Txt::DoctorRule, "Regra udev 70-tervix.rules: %1", "Regla udev 70-tervix.rules: %1",
     "udev rule 70-tervix.rules: %1"},
    {Txt::DoctorRuleNotInstalled, "não instalada", "no instalada", "not installed"},
    {Txt::DoctorRuleNotRead, "só em %1, que o udev não lê", "solo en %1, que udev no lee",
     "only in %1, which udev does not read"},
    {Txt::DoctorUdevNotRunning, "(o udev não está em execução)", "(udev no está en ejecución)",
     "(udev is not running)"},
    {Txt::DoctorModemManager, "ModemManager: %1", "ModemManager: %1", "ModemManager: %1"},
    {Txt::DoctorRunning, "em execução", "en ejecución", "running"},
    {Txt::DoctorNotRunning, "parado", "detenido", "not running"},
    {Txt::DoctorFindings, "Problemas encontrados:", "Problemas encontrados:", "Findings:"},
    {Txt::DoctorFix, "corrigir: %1", "solución: %1", "fix: %1"},
    {Txt::DoctorUsable, "Placa pronta para uso: %1", "Placa lista para usar: %1",
     "Board usable: %1"},
    {Txt::DoctorNotUsable, "Nenhuma placa pronta para uso.", "Ninguna placa lista para usar.",
     "No usable board."},
    {Txt::FindNoFtdiDevice,
     "Nenhuma porta serial FTDI e nenhum dispositivo FTDI no USB: conecte a placa; então ela "
     "aparece em:",
     "Ningún puerto serie FTDI ni dispositivo FTDI en el USB: conecte la placa; entonces "
     "aparece en:",
     "No FTDI serial port and no FTDI device on the USB bus: plug the board in; then it shows "
     "in:"},
    {Txt::FindNoDriver,
     "O dispositivo FTDI %1 não tem porta serial: o driver ftdi_sio do kernel não o assumiu "
     "(ou use --ftdi):",
     "El dispositivo FTDI %1 no tiene puerto serie: el controlador ftdi_sio del núcleo no lo "
     "tomó (o use --ftdi):",
     "FTDI device %1 has no serial port: the kernel driver ftdi_sio does not hold it (or use "
     "--ftdi):"},
    {Txt::FindMissing, "%1 não existe; as portas seriais que existem:",
     "%1 no existe; los puertos serie que existen:",
     "%1 does not exist; the serial ports there are:"},
    {Txt::FindNotDevice, "%1 não é um dispositivo serial; as portas seriais que existem:",
     "%1 no es un dispositivo serie; los puertos serie que existen:",
     "%1 is not a serial device; the serial ports there are:"},
    {Txt::FindInUse, "%1 está em uso por %2: feche esse programa, ou:",
     "%1 está en uso por %2: cierre ese programa, o:",
     "%1 is in use by %2: close that program, or:"},
    {Txt::FindBusyUnknown, "%1 está em uso por outro programa; para ver qual:",
     "%1 está en uso por otro programa; para ver cuál:",
     "%1 is in use by another program; to see which:"},
    {Txt::FindRuleMissing,
     "%1: sem permissão, e a regra udev que dá acesso às placas FTDI não está instalada:",
     "%1: sin permiso, y la regla udev que da acceso a las placas FTDI no está instalada:",
     "%1: permission denied, and the udev rule that gives access to FTDI boards is not "
     "installed:"},
    {Txt::FindRuleNotApplied,
     "%1: sem permissão; a regra udev está instalada, mas ainda não foi aplicada a ele "
     "(ou reconecte a placa):",
     "%1: sin permiso; la regla udev está instalada, pero aún no se le aplicó (o reconecte "
     "la placa):",
     "%1: permission denied; the udev rule is installed but not yet applied to it (or replug "
     "the board):"},
    {Txt::FindNotInGroup,
     "%1: sem permissão; o grupo %2 pode abri-lo, mas %3 não faz parte dele (depois, entre "
     "de novo na sessão):",
     "%1: sin permiso; el grupo %2 puede abrirlo, pero %3 no forma parte de él (después, "
     "vuelva a iniciar sesión):",
     "%1: permission denied; group %2 may open it, but %3 is not in it (afterwards, log in "
     "again):"},
    {Txt::FindGroupNotInSession,
     "%1: sem permissão; %3 faz parte do grupo %2, mas esta sessão começou antes disso: "
     "entre de novo na sessão, ou:",
     "%1: sin permiso; %3 forma parte del grupo %2, pero esta sesión empezó antes: vuelva a "
     "iniciar sesión, o:",
     "%1: permission denied; %3 is in group %2, but this session began before that: log in "
     "again, or:"},
    {Txt::FindOwnerOnly, "%1: sem permissão; só o dono, %2, pode abri-lo:",
     "%1: sin permiso; solo el dueño, %2, puede abrirlo:",
     "%1: permission denied; only its owner, %2, may open it:"},
    {Txt::FindOpenError, "%1 não abre: %2. Reconecte a placa; o kernel diz o motivo em:",
     "%1 no se abre: %2. Reconecte la placa; el núcleo dice el motivo en:",
     "%1 cannot be opened: %2. Replug the board; the kernel tells why in:"},
    {Txt::FindModemManager,
     "O ModemManager está em execução e, sem a regra udev, testa a placa como modem e ocupa "
     "a porta por alguns segundos:",
     "ModemManager está en ejecución y, sin la regla udev, prueba la placa como módem y ocupa "
     "el puerto unos segundos:",
     "ModemManager is running and, without the udev rule, probes the board as a modem and "
     "holds its port for a few seconds:"},
    {Txt::FindFtdiNotBuilt, "Esta versão foi compilada sem a libftdi (--ftdi):",
     "Esta versión se compiló sin libftdi (--ftdi):", "This build has no libftdi (--ftdi):"},
    {Txt::FindFtdiCannotList, "A libftdi não consegue listar o USB (%1); o que o sistema vê:",
     "libftdi no puede listar el USB (%1); lo que ve el sistema:",
     "libftdi cannot list the USB bus (%1); what the system sees:"},

    // The language menu: each language in its own words, in every language.
    {Txt::Idioma1, "Idioma", "Idioma", "Language"},
    {Txt::LanguagePortuguese, "Português", "Português", "Português"},
    {Txt::LanguageSpanish, "Español", "Español", "Español"},
    {Txt::LanguageEnglish, "English", "English", "English"},
    {Txt::LanguageNextStart, "O idioma escolhido vale a partir do próximo início do programa.",
     "El idioma elegido se aplica desde el próximo inicio del programa.",
     "The chosen language applies from the next start of the program."},
    {Txt::LanguageCannotSave, "O idioma não pôde ser gravado: %1\n",
     "El idioma no se pudo grabar: %1\n", "The language could not be written: %1\n"},

    // The statistics as a person reads them, and the excursion delay beside the limits.
    {Txt::LimitDelayNotMinutes,
     "\"Ignorar excursões menores que\" pede minutos inteiros, de 0 a 525600, e não \"%1\".",
     "\"Ignorar excursiones menores que\" pide minutos enteros, de 0 a 525600, y no \"%1\".",
     "\"Ignore excursions shorter than\" takes whole minutes, 0 to 525600, not \"%1\"."},
    {Txt::StatsDelay, "Ignorar excursões menores que (min):",
     "Ignorar excursiones menores que (min):", "Ignore excursions shorter than (min):"},
    {Txt::StatsIgnored, "excursões ignoradas", "excursiones ignoradas", "ignored excursions"},
    {Txt::StatsIgnoredDuration, "tempo ignorado (s)", "tiempo ignorado (s)", "ignored time (s)"},
    {Txt::StatsSpanTime, "Duração", "Duración", "Span"},
    {Txt::StatsIntervalTime, "Intervalo", "Intervalo", "Interval"},
    {Txt::StatsOutsideTime, "tempo fora", "tiempo fuera", "time outside"},
    {Txt::StatsIgnoredTime, "tempo ignorado", "tiempo ignorado", "ignored time"},
    {Txt::StatsMinRecordFirst, "Registro do mínimo (primeiro)", "Registro del mínimo (primero)",
     "Record of minimum (first)"},
    {Txt::StatsMinTimeFirst, "Data-hora do mínimo (primeiro)", "Fecha-hora del mínimo (primero)",
     "Time of minimum (first)"},
    {Txt::StatsMaxRecordFirst, "Registro do máximo (primeiro)", "Registro del máximo (primero)",
     "Record of maximum (first)"},
    {Txt::StatsMaxTimeFirst, "Data-hora do máximo (primeiro)", "Fecha-hora del máximo (primero)",
     "Time of maximum (first)"},
    {Txt::StatsFirstNote,
     "Mínimo e máximo: registro e data-hora do primeiro registro com esse valor; a janela "
     "Gráfico indica o último.",
     "Mínimo y máximo: registro y fecha-hora del primer registro con ese valor; la ventana "
     "Gráfico indica el último.",
     "Minimum and maximum: record and time of the first record with that value; the Graphic "
     "window names the last one."},
    {Txt::StatsYearNote,
     "* O registrador não guarda o ano: é o da data do relatório (%1), ou o anterior para dia "
     "e mês depois dela.",
     "* El registrador no guarda el año: es el de la fecha del informe (%1), o el anterior para "
     "día y mes posteriores a ella.",
     "* The logger keeps no year: it is the year of the report date (%1), or the year before "
     "for a day and month after it."},
    {Txt::StatsLimitsRefused,
     "Limites recusados: os resultados dos limites ficam vazios até que limites válidos sejam "
     "aplicados.",
     "Límites rechazados: los resultados de los límites quedan vacíos hasta que se apliquen "
     "límites válidos.",
     "Limits refused: the results of the limits stay empty until valid limits are applied."},
    // The summary report.
    {Txt::RelatorioResumido1, "Relatório resumido", "Informe resumido", "Summary report"},
    {Txt::SummaryTitle, "RELATÓRIO RESUMIDO", "INFORME RESUMIDO", "SUMMARY REPORT"},
    {Txt::SummaryWithin, "DENTRO DOS LIMITES", "DENTRO DE LOS LÍMITES", "WITHIN LIMITS"},
    {Txt::SummaryOutside, "FORA DOS LIMITES", "FUERA DE LOS LÍMITES", "OUT OF LIMITS"},
    {Txt::SummaryNoLimits, "SEM LIMITES DEFINIDOS", "SIN LÍMITES DEFINIDOS", "NO LIMITS SET"},
    {Txt::SummaryNoRecords, "SEM REGISTROS", "SIN REGISTROS", "NO RECORDS"},
    // %1 announced, %2 expected from the configuration, %3 received.
    {Txt::SummaryReceipt, "Registros anunciados: %1    esperados: %2    recebidos: %3",
     "Registros anunciados: %1    esperados: %2    recibidos: %3",
     "Records announced: %1    expected: %2    received: %3"},
    // %1 the record count of the file's header, %2 expected, %3 read.
    {Txt::SummaryFileReceipt, "Registros no cabeçalho do arquivo: %1    esperados: %2    lidos: %3",
     "Registros en el encabezado del archivo: %1    esperados: %2    leídos: %3",
     "Records in the file's header: %1    expected: %2    read: %3"},
    {Txt::SummaryComplete, "completo", "completo", "complete"},
    {Txt::SummaryStopped, "a transferência parou", "la transferencia se detuvo",
     "the transfer stopped"},
    {Txt::SummaryBeyondOneReply,
     "%1 registros além do que um carregamento traz ficaram no registrador",
     "%1 registros más allá de lo que trae una descarga quedaron en el registrador",
     "%1 records beyond what one download carries stayed in the logger"},
    // %1 the PC's date, time and UTC offset at the end of the download.
    {Txt::SummaryDownloadedAt, "Carregado do registrador em %1", "Descargado del registrador el %1",
     "Downloaded from the logger on %1"},
    {Txt::SummaryArchiveId, "nº %1 no histórico", "n.º %1 en el histórico", "archive id %1"},
    {Txt::SummaryModuleAddress, "Endereço do módulo", "Dirección del módulo", "Module address"},
    {Txt::SummaryRecordsOutside, "Registros fora", "Registros fuera", "Records outside"},
    {Txt::SummaryExcursions, "Excursões", "Excursiones", "Excursions"},
    {Txt::SummaryTimeOutside, "Tempo fora", "Tiempo fuera", "Time outside"},
    {Txt::SummaryFirstExcursion, "Primeira excursão", "Primera excursión", "First excursion"},
    // %1 the limit with its unit.
    {Txt::SummaryBelow, "Abaixo do limite inferior (%1)", "Debajo del límite inferior (%1)",
     "Below the lower limit (%1)"},
    {Txt::SummaryAbove, "Acima do limite superior (%1)", "Encima del límite superior (%1)",
     "Above the upper limit (%1)"},
    {Txt::SummaryMeasurementsRange, "Medições %1 a %2 de %3", "Mediciones %1 a %2 de %3",
     "Measurements %1 to %2 of %3"},
    {Txt::SummaryReviewed, "Revisado por", "Revisado por", "Reviewed by"},
    {Txt::SummaryApproved, "Aprovado por", "Aprobado por", "Approved by"},
    {Txt::SummaryDate, "Data", "Fecha", "Date"},
    {Txt::SummaryPage, "Página %1 de %2", "Página %1 de %2", "Page %1 of %2"},
    // %1 the program and its version, %2 the date, time and UTC offset of the page.
    {Txt::SummaryMadeBy, "%1; página gerada em %2", "%1; página generada el %2",
     "%1; page made on %2"},
    // %1 how many, %2 where the first is (SummaryFirstAt or SummaryFirstIn).
    {Txt::SummaryUndated, "Registros sem data válida: %1 (%2)",
     "Registros sin fecha válida: %1 (%2)", "Records without a valid date: %1 (%2)"},
    {Txt::SummaryBackwards, "Horários que voltam atrás: %1 (%2)", "Horas que retroceden: %1 (%2)",
     "Times going backwards: %1 (%2)"},
    {Txt::SummaryFuture, "Registros depois do relógio do PC ao carregar: %1 (%2)",
     "Registros posteriores al reloj del PC al descargar: %1 (%2)",
     "Records after the PC's clock at download: %1 (%2)"},
    // %1 the usual interval (h:mm:ss), %2 how many differ, %3 where the first is.
    {Txt::SummaryIrregular, "Intervalos diferentes do usual %1: %2 (%3)",
     "Intervalos distintos del habitual %1: %2 (%3)",
     "Intervals differing from the usual %1: %2 (%3)"},
    // The measurements with such intervals have different usual ones.
    {Txt::SummaryIrregularMixed, "Intervalos diferentes do usual da sua medição: %1 (%2)",
     "Intervalos distintos del habitual de su medición: %1 (%2)",
     "Intervals differing from their measurement's usual one: %1 (%2)"},
    {Txt::SummaryFirstAt, "primeiro: medição %1, registro %2", "primero: medición %1, registro %2",
     "first: measurement %1, record %2"},
    // The first one's record number cell holds no number.
    {Txt::SummaryFirstIn, "primeiro: medição %1", "primero: medición %1", "first: measurement %1"},
    // The archive of every download. %1 the archive (a file or a server), %2 why (one of the
    // reasons below, then what the database said).
    {Txt::ArchiveDownloadNotKept, "O carregamento não foi guardado no histórico %1: %2",
     "La descarga no se guardó en el historial %1: %2",
     "The download was not kept in the archive %1: %2"},
    {Txt::ArchiveSavedFileNotKept,
     "O arquivo foi salvo, mas não foi registrado no histórico %1: %2",
     "El archivo se guardó, pero no se registró en el historial %1: %2",
     "The file was saved but not recorded in the archive %1: %2"},
    {Txt::ArchiveImportNotKept, "O arquivo foi aberto, mas não foi guardado no histórico %1: %2",
     "El archivo se abrió, pero no se guardó en el historial %1: %2",
     "The file was opened but not kept in the archive %1: %2"},
    {Txt::ArchiveServerTrouble,
     "O servidor do histórico %1 não recebeu os carregamentos: %2\nEles estão guardados neste "
     "computador e serão enviados quando o servidor responder.",
     "El servidor del historial %1 no recibió las descargas: %2\nEstán guardadas en este "
     "equipo y se enviarán cuando el servidor responda.",
     "The archive server %1 did not take the downloads: %2\nThey are kept on this computer and "
     "will be sent when the server answers."},
    {Txt::ArchiveCannotOpen, "o arquivo não pode ser aberto", "el archivo no se puede abrir",
     "the file cannot be opened"},
    {Txt::ArchiveNotAnArchive, "o arquivo não é um histórico do TERVIX ou está danificado",
     "el archivo no es un historial de TERVIX o está dañado",
     "the file is not a TERVIX archive or is damaged"},
    {Txt::ArchiveNewerSchema, "o histórico foi escrito por uma versão mais nova do programa",
     "el historial fue escrito por una versión más nueva del programa",
     "the archive was written by a newer version of the program"},
    {Txt::ArchiveWriteFailed, "a gravação falhou", "la escritura falló", "writing failed"},
    {Txt::ArchiveReadFailed, "a leitura falhou", "la lectura falló", "reading failed"},
    {Txt::ArchiveUnknownDownload, "o carregamento não está no histórico",
     "la descarga no está en el historial", "the download is not in the archive"},
    {Txt::ArchiveUnreachable, "o servidor não responde", "el servidor no responde",
     "the server does not answer"},
    {Txt::ArchiveLoginRefused, "o servidor recusou o usuário ou a senha",
     "el servidor rechazó el usuario o la contraseña", "the server refused the user or password"},
    {Txt::ArchiveTimedOut, "o servidor demorou demais para responder",
     "el servidor tardó demasiado en responder", "the server took too long to answer"},
    {Txt::ArchiveReadOnly, "o arquivo ou a sua pasta não pode ser gravado",
     "el archivo o su carpeta no se puede escribir", "the file or its folder cannot be written"},
    {Txt::ArchiveRecordsOnScreen, "Os registros continuam na janela; salve-os em um arquivo.",
     "Los registros siguen en la ventana; guárdelos en un archivo.",
     "The records stay in the window; save them to a file."},
    // The history menu: the window of the downloads kept, and the site's server chosen for the
    // next start. A server address that cannot be read is said at start; a push that the
    // server still holds when the program ends is said on standard error.
    {Txt::ArchiveHistoryItem, "Carregamentos guardados...", "Descargas guardadas...",
     "Kept downloads..."},
    {Txt::ArchiveServerItem, "Servidor do histórico...", "Servidor del historial...",
     "Archive server..."},
    {Txt::ArchiveServerTitle, "Servidor do histórico", "Servidor del historial", "Archive server"},
    {Txt::ArchiveServerLabel,
     "Endereço do servidor do histórico, postgresql://usuário@máquina:porta/banco\n(vazio: "
     "somente este computador):",
     "Dirección del servidor del historial, postgresql://usuario@máquina:puerto/base\n(vacía: "
     "solo este equipo):",
     "Address of the archive server, postgresql://user@host:port/database\n(empty: this "
     "computer only):"},
    {Txt::ArchiveServerRefused,
     "O endereço do servidor não foi aceito: %1\nUm endereço de servidor é "
     "postgresql://usuário@máquina:porta/banco.",
     "La dirección del servidor no fue aceptada: %1\nUna dirección de servidor es "
     "postgresql://usuario@máquina:puerto/base.",
     "The server address was not accepted: %1\nA server address is "
     "postgresql://user@host:port/database."},
    {Txt::ArchiveServerNextStart,
     "O servidor do histórico escolhido vale a partir do próximo início do programa.",
     "El servidor del historial elegido se aplica desde el próximo inicio del programa.",
     "The chosen archive server applies from the next start of the program."},
    {Txt::ArchiveServerCannotSave, "O servidor do histórico não pôde ser gravado: %1\n",
     "El servidor del historial no se pudo grabar: %1\n",
     "The archive server could not be written: %1\n"},
    {Txt::ArchiveSettingIgnored,
     "O servidor do histórico não foi lido: %1\nOs carregamentos ficam somente neste "
     "computador.\n",
     "El servidor del historial no se leyó: %1\nLas descargas quedan solo en este equipo.\n",
     "The archive server could not be read: %1\nDownloads stay on this computer only.\n"},
    {Txt::ArchivePushLeft,
     "O servidor do histórico %1 não respondeu; o que ele não recebeu continua neste computador "
     "e será enviado no próximo início.",
     "El servidor del historial %1 no respondió; lo que no recibió sigue en este equipo y se "
     "enviará en el próximo inicio.",
     "The archive server %1 did not answer; what it did not receive stays on this computer and "
     "is sent at the next start."},

    // The history window. The columns are split at "|".
    {Txt::Historico1, "Histórico", "Historial", "History"},
    {Txt::HistoryEquipment, "Equipamento:", "Equipo:", "Equipment:"},
    {Txt::HistoryAllEquipment, "Todos", "Todos", "All"},
    {Txt::HistoryFrom, "De:", "Desde:", "From:"},
    {Txt::HistoryTo, "Até:", "Hasta:", "To:"},
    {Txt::HistoryColumns, "Nº|Equipamento|Data e hora|Registros|Novos|Arquivos salvos",
     "Nº|Equipo|Fecha y hora|Registros|Nuevos|Archivos guardados",
     "No.|Equipment|Date and time|Records|New|Saved files"},
    {Txt::HistoryOpen, "Abrir", "Abrir", "Open"},
    {Txt::HistoryExportData, "Exportar dados...", "Exportar datos...", "Export data file..."},
    {Txt::HistoryExportCsv, "Exportar CSV...", "Exportar CSV...", "Export CSV..."},
    {Txt::HistoryVerify, "Verificar", "Verificar", "Verify"},
    {Txt::HistoryClose, "Fechar", "Cerrar", "Close"},
    {Txt::HistoryEmpty, "Nenhum carregamento no histórico.", "Ninguna descarga en el historial.",
     "No download in the archive."},
    // %1 the downloads checked; %1 a download, %2 why.
    {Txt::HistoryChainIntact, "Cadeia de hashes íntegra: %1 carregamentos conferidos.",
     "Cadena de hashes íntegra: %1 descargas comprobadas.",
     "Hash chain intact: %1 downloads checked."},
    {Txt::HistoryChainBroken, "Cadeia de hashes quebrada no carregamento %1: %2",
     "Cadena de hashes rota en la descarga %1: %2", "Hash chain broken at download %1: %2"},
    {Txt::HistoryFileChanged, "Arquivo salvo alterado desde o registro: %1",
     "Archivo guardado modificado desde su registro: %1",
     "Saved file changed since it was recorded: %1"},
    {Txt::HistoryImportChanged, "Arquivo importado %1 alterado no histórico.",
     "Archivo importado %1 modificado en el historial.",
     "Imported file %1 changed in the archive."},
    {Txt::HistoryExportTitle, "Exportar o carregamento %1", "Exportar la descarga %1",
     "Export download %1"},
    // The receipt of a download: %1 its number, %2 the equipment, %3 the module address;
    // the date, the time, the UTC offset and the PC; counts.
    {Txt::ReceiptHeader, "Carregamento %1: equipamento %2, módulo %3",
     "Descarga %1: equipo %2, módulo %3", "Download %1: equipment %2, module %3"},
    {Txt::ReceiptFinished, "Concluído em %1 às %2 (UTC%3) no PC %4",
     "Terminada el %1 a las %2 (UTC%3) en el PC %4", "Finished on %1 at %2 (UTC%3) on PC %4"},
    {Txt::ReceiptCounts, "Registros anunciados: %1; esperados pela configuração: %2; recebidos: %3",
     "Registros anunciados: %1; esperados según la configuración: %2; recibidos: %3",
     "Records announced: %1; expected from the configuration: %2; received: %3"},
    {Txt::ReceiptBeyond, "Registros além do que uma leitura traz: %1",
     "Registros más allá de lo que trae una lectura: %1",
     "Records beyond what one reply carries: %1"},
    {Txt::ReceiptStopped, "A transferência parou antes do fim: carregamento incompleto.",
     "La transferencia se detuvo antes del final: descarga incompleta.",
     "The transfer stopped before its end: an incomplete download."},
    {Txt::ReceiptComplete, "Carregamento completo.", "Descarga completa.", "A complete download."},
    {Txt::ReceiptRepeats, "Repete %1 registros do carregamento %2; novos: %3",
     "Repite %1 registros de la descarga %2; nuevos: %3",
     "Repeats %1 records of download %2; new: %3"},
    {Txt::ReceiptAllNew, "Todos os %1 registros são novos.", "Los %1 registros son nuevos.",
     "All %1 records are new."},
    {Txt::ReceiptSavedAs, "Salvo em %1", "Guardado en %1", "Saved as %1"},
    {Txt::ReceiptNotSaved, "Nenhum arquivo de dados salvo.", "Ningún archivo de datos guardado.",
     "No data file saved."},
    {Txt::ReceiptHash, "SHA-256: %1", "SHA-256: %1", "SHA-256: %1"},
};

// The main window's captions as designed, before the texts of the language are applied.
// Captions not listed here are designed with their Portuguese text.
constexpr std::pair<Txt, const char*> kDesign[] = {
    {Txt::Arquivo1, "&Arquivo"},
    {Txt::Abrir1, "A&brir..."},
    {Txt::Salvarcomo1, "Sal&var como..."},
    {Txt::Imprimir1, "&Imprimir"},
    {Txt::mnSair, "&Sair"},
    {Txt::Grafico1, "&Gráfico"},
    {Txt::mnSobre, "&Sobre"},
    {Txt::Label3, "Responsável:"},
    {Txt::Label4, "Data da emissão:"},
    {Txt::Label8, "Número do equipamento:"},
    {Txt::Label9, "Tipo de grandeza:"},
    {Txt::Button2, "Conectar "},
    {Txt::Button6, "Carregar "},
    {Txt::Button4, "Configurar "},
};

// Txt::Count as a size: the number of slots in the index. Each id used in a row must convert to a
// value below it, because index() writes the row into slot id of an array this long.
constexpr std::size_t kCount = static_cast<std::size_t>(Txt::Count);

// Builds the map from id to row: slot id holds the address of the row with that id. An id with no
// row keeps a null slot, which complete() then catches. Since each row simply overwrites its slot,
// two rows with the same id leave only the later one reachable, and no check here reports it.
constexpr std::array<const Row*, kCount> index() {
    // Value-initialised, so every slot is nullptr until a row claims it; complete() relies on that
    // to find ids without rows.
    std::array<const Row*, kCount> out{};
    // Walks kRows in table order; the addresses point into the constexpr array itself, so they are
    // constant expressions that kIndex can hold.
    for (const Row& r : kRows)
        out[static_cast<std::size_t>(r.id)] = &r;
    // index() sits in an unnamed namespace and is called once in this file, for kIndex.
    return out;
}

// Computed while compiling: text(), shownIn() and the static_assert all read it, and a lookup is
// one array access rather than a search through kRows.
constexpr auto kIndex = index();

// True only when each of the kCount slots points to a row whose Portuguese text is not null. Null
// Spanish and English texts are allowed; Portuguese is what column() gives for any code other than
// 'e' or 'i', and what design() returns for captions not in kDesign, so it has to exist for every
// id.
constexpr bool complete() {
    for (const Row* r : kIndex)
        if (!r || !r->p)
            return false;
    return true;
}
// Evaluated while compiling: adding an id to Txt without a row here, or adding a row whose
// Portuguese text is nullptr, makes the build fail with this message instead of leaving a null
// slot for text() to dereference at run time.
static_assert(complete(), "every text id needs a row with a Portuguese text");

// Picks one row's string for a language code. 'e' and 'i' select their columns, which may be null;
// every other code, 'p' included and also a byte that isLanguage() would reject, selects the
// Portuguese text. For example, the row of Txt::Done with code 'x' gives "Concluido".
const char* column(const Row& r, char language) {
    switch (language) {
    // Selects the Spanish-worded column; rows the table keeps in Portuguese for every language
    // hold Portuguese here too.
    case 'e':
        return r.e;
    // Selects the English-worded column, with the same exceptions as 'e'.
    case 'i':
        return r.i;
    // Reached by 'p' and by any unknown code, so a stray language byte still gets readable text
    // rather than a null pointer.
    default:
        return r.p;
    }
}

} // namespace

namespace Texts {

// Returns the text of id in the language, decoded from UTF-8, since the table holds accented
// letters and signs such as ° and º as multi-byte sequences. A null column yields an empty
// QString: text(Txt::AccessTimedOut, 'i') is empty, while text(Txt::AccessTimedOut, 'p') is the
// Portuguese sentence.
QString text(Txt id, char language) {
    // The enum is converted to size_t and used as an index without a bounds check, so id has to be
    // an enumerator below Txt::Count; for those, the static_assert guarantees the row pointer read
    // here is not null.
    const char* s = column(*kIndex[static_cast<std::size_t>(id)], language);
    // Decoding happens on every call; nothing is cached.
    return s ? QString::fromUtf8(s) : QString();
}

// True when id has a text of its own in that language, that is when text() does not return empty
// because of a null column. shownIn(Txt::ConfigurationTimedOut, 'e') is false; shownIn(id, 'p'),
// and shownIn with any code other than 'e' or 'i', is true for every id.
bool shownIn(Txt id, char language) {
    // The same lookup as text(), without decoding, so it builds no string.
    return column(*kIndex[static_cast<std::size_t>(id)], language) != nullptr;
}

// The caption a main window control carries as designed, found by a linear search of kDesign.
// Those entries differ from the table's Portuguese wording by an ampersand marking a keyboard
// shortcut in the menus, by a fuller wording, or by a trailing blank: design(Txt::Label4) gives
// "Data da emissão:" while text(Txt::Label4, 'p') gives "Data:", and design(Txt::Button2) gives
// "Conectar " with its blank.
QString design(Txt id) {
    // kDesign has fourteen entries, so the scan is short; the first match wins.
    for (const auto& [designed, text] : kDesign)
        if (designed == id)
            return QString::fromUtf8(text);
    // Ids without a designed caption, such as Txt::Label1, fall back to the Portuguese column,
    // which is never null, so design(Txt::Label1) gives "Título:".
    return text(id, 'p');
}

// Accepts exactly 'p', 'e' and 'i'; 'p' has no case of its own in column() but reaches Portuguese
// through its default. SettingsFile::read uses this on the settings file's first byte, so any
// other byte leaves the language at its default.
bool isLanguage(char code) {
    return code == 'p' || code == 'e' || code == 'i';
}

// Writes n in decimal with a blank between each group of three digits, counted from the right, and
// a leading minus for negatives. Examples: 0 gives "0", 999 gives "999", 1234567 gives "1 234
// 567", -1234 gives "-1 234". The separator is the plain space whatever the regional settings say.
QString count(qint64 n) {
    // Works on the magnitude, so the loop below groups digits only; the sign goes back on at the
    // end.
    QString digits = QString::number(n < 0 ? -n : n);
    // Inserts from the right-hand end leftward, so a blank already inserted lies after the next
    // insertion point and does not shift it. For 1234567 the digits have size 7: a blank goes in
    // at 4 ("1234 567"), then at 1 ("1 234 567"), and at -2 the loop stops. A size of 3 or less
    // starts at 0 or below and inserts nothing.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    // The minus is prefixed after grouping, so it never gets a blank of its own: -123456 becomes
    // "-123 456".
    return n < 0 ? u'-' + digits : digits;
}

} // namespace Texts
