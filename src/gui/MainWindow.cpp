/*
 * Builds the main window at its designed fixed positions and wires each widget and menu item to a
 * MainSession handler, mostly run inside session_.guarded. render() repaints everything from the
 * session's MainViewState, once at the end of construction and again on each viewChanged. Beyond
 * typed text the widgets keep no state: the session decides, and the next render() shows the
 * result. Secondary windows are made once as children and reused. The session's chooseSaveFile is
 * set here and cleared in the destructor. The first showing starts the session with FormShow, and
 * closing asks the session first.
 */
#include "MainWindow.h"

#include "AboutBox.h"
#include "AnalysisWindow.h"
#include "ChartWindow.h"
#include "ConfigurationDialog.h"
#include "DesignWidgets.h"
#include "DeviceListDialog.h"
#include "FileDialogs.h"
#include "HistoryWindow.h"
#include "ReportPreviewDialog.h"
#include "StatisticsWindow.h"
#include "archive/ArchiveSetting.h"
#include "base/SettingsFile.h"
#include "report/RecordReport.h"
#include "report/SummaryReport.h"
#include "session/MainSession.h"
#include "session/MainViewState.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>

namespace {

// 54 + 61 + 63 + 125 = 303 of the grid's 322 pixels; the rest goes to the frame and the vertical
// scroll bar.
constexpr int kColumnWidths[] = {54, 61, 63, 125};
// The header and the record rows share this height: sixteen rows of 20 make 320 of the grid's 322
// pixels, so fifteen records show at once.
constexpr int kRowHeight = 20;
// The widths of the three status labels; the download bar takes the client width less these three
// and 24 more pixels.
constexpr int kStatusWidths[] = {200, 300, 400};
constexpr int kStatusBarHeight = 20;

const QColor kYellow(0xFF, 0xFF, 0x00);

// Every value but Lime gives red.
QColor colourOf(PanelColour c) {
    return c == PanelColour::Lime ? QColor(0x00, 0xFF, 0x00) : QColor(0xFF, 0x00, 0x00);
}

// A bold, centred 10-point title 20 pixels tall across the full width of its panel, at its top.
QLabel* heading(QWidget* parent, const char* name, int width) {
    auto* l = DesignWidgets::make<QLabel>(parent, name, {0, 4, width, 20});
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(10);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QLabel* caption(QWidget* parent, const char* name, QRect geometry) {
    auto* l = DesignWidgets::make<QLabel>(parent, name, geometry);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QFrame* sunkenPanel(QWidget* parent, const char* name, QRect geometry) {
    auto* f = DesignWidgets::make<QFrame>(parent, name, geometry);
    f->setFrameStyle(QFrame::Panel | QFrame::Raised);
    f->setLineWidth(1);
    return f;
}

// A coloured frame around one button: the colour says whether that step is done.
QFrame* statusPanel(QWidget* parent, const char* name, QRect geometry) {
    auto* f = DesignWidgets::make<QFrame>(parent, name, geometry);
    f->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Background filling is on so that the Window colour set by setPanelColour shows around the
    // button.
    f->setAutoFillBackground(true);
    return f;
}

// The button fills its panel except for a 5-pixel margin on each side. A 120×44 panel, for
// example, gives a 110×34 button at (5, 5).
QPushButton* buttonIn(QFrame* panel, const char* name) {
    const int m = 5;
    return DesignWidgets::make<QPushButton>(
        panel, name, {m, m, panel->width() - 2 * m, panel->height() - 2 * m});
}

void setPanelColour(QFrame* panel, PanelColour c) {
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, colourOf(c));
    panel->setPalette(p);
}

void renderButton(QPushButton* b, const ButtonState& s) {
    b->setText(s.caption);
    b->setEnabled(s.enabled);
}

void renderEdit(QLineEdit* e, const EditState& s) {
    // Only a different text is written back, so the cursor of an edit being typed in stays.
    if (e->text() != s.text)
        e->setText(s.text);
    DesignWidgets::setReadOnly(e, s.readOnly);
}

void renderAction(QAction* a, const MenuItemState& s) {
    a->setText(s.caption);
    a->setEnabled(s.enabled);
}

} // namespace

MainWindow::MainWindow(MainSession& session, QWidget* parent)
    : QMainWindow(parent), session_(session) {
    setObjectName(QStringLiteral("TForm1"));
    setFont(DesignWidgets::font());
    // Only the title, system menu, minimise and close buttons are shown. With no maximise hint and
    // the fixed size set later, the window cannot be enlarged.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(central);

    // The order matters. The builders set the member pointers that connectActions() uses, and
    // fixClientSize() must run after all parts exist so the layout can size them.
    buildMenu();
    buildGrid(central);
    buildReportPanel(central);
    buildInstrumentPanel(central);
    buildRemotePanel(central);
    buildStatusBar();
    connectActions();
    fixClientSize();

    // "Selecionar": a new address check, then the device list, modal over this window. The
    // dialog is made once and kept; each showing reads the list anew.
    auto* deviceList = new DeviceListDialog(session_, this);
    // open stays false unless Button7Click returns true inside guarded, so the list appears only
    // then.
    connect(Button7_, &QPushButton::clicked, this, [this, deviceList] {
        bool open = false;
        session_.guarded([&] { open = session_.Button7Click(); });
        if (open)
            deviceList->exec();
    });

    // "Configurar": the poll reads frames, then the configuration dialog, modal over this
    // window. The dialog is made once and keeps its fields and mode between openings.
    auto* configuration = new ConfigurationDialog(session_, this);
    // As with "Selecionar", the answer of Button4Click decides whether the dialog is shown.
    connect(Button4_, &QPushButton::clicked, this, [this, configuration] {
        bool open = false;
        session_.guarded([&] { open = session_.Button4Click(); });
        if (open)
            configuration->exec();
    });

    // "Sobre": made once, texts of the language at each showing.
    auto* about = new AboutBox(this);
    connect(mnSobre_, &QAction::triggered, this, [this, about] {
        // applyLanguage runs before each exec(), so the box shows the session's current language
        // every time.
        about->applyLanguage(session_.controls().UiLanguage);
        about->exec();
    });

    // "Imprimir": the record report in the print preview, its texts taken from the window
    // as it is now.
    connect(Imprimir1_, &QAction::triggered, this, [this] {
        // The three report texts are read at click time through frxReport1GetValue, with the keys
        // "file", "file1" and "file2".
        const RecordReport report(session_.frxReport1GetValue(QStringLiteral("file")),
                                  session_.frxReport1GetValue(QStringLiteral("file1")),
                                  session_.frxReport1GetValue(QStringLiteral("file2")));
        // The painter callback holds report by reference. This stays valid only because
        // preview.exec() returns before report goes out of scope.
        ReportPreviewDialog preview([&report](QPagedPaintDevice& d) { return report.print(d); },
                                    ReportPreviewDialog::textsFor(session_.controls().UiLanguage),
                                    this);
        preview.exec();
    });

    // "Relatório resumido", beside "Imprimir" and enabled with it: the summary page in the
    // same preview.
    RelatorioResumido1_ = new QAction(this);
    RelatorioResumido1_->setObjectName(QStringLiteral("RelatorioResumido1"));
    // Inserted before mnSair_, so the item sits just above "Sair" and after "Imprimir".
    Arquivo1_->insertAction(mnSair_, RelatorioResumido1_);
    connect(RelatorioResumido1_, &QAction::triggered, this, [this] {
        const SummaryReport report(session_.summaryInput());
        ReportPreviewDialog preview([&report](QPagedPaintDevice& d) { return report.print(d); },
                                    ReportPreviewDialog::textsFor(session_.controls().UiLanguage),
                                    this);
        preview.exec();
    });

    // "Gráfico": the chart window, made once and modal over this window; each showing
    // starts over with no measurement selected.
    auto* chart = new ChartWindow(session_, this);
    connect(Grafico1_, &QAction::triggered, this, [this, chart] {
        // The session call comes before exec(), so the chart opens on the state that call leaves.
        session_.guarded([this] { session_.Grafico1Click(); });
        chart->exec();
    });

    // "Análise" and "Estatísticas", beside "Gráfico" and enabled with it: windows made once
    // that follow the session while they are open.
    Analise1_ = new QAction(this);
    Analise1_->setObjectName(QStringLiteral("Analise1"));
    Estatisticas1_ = new QAction(this);
    Estatisticas1_->setObjectName(QStringLiteral("Estatisticas1"));
    // Inserted before mnSobre_, so both items sit on the menu bar after "Gráfico" and ahead of
    // "Sobre".
    menuBar()->insertActions(mnSobre_, {Analise1_, Estatisticas1_});
    auto* analysis = new AnalysisWindow(session_, this);
    auto* statistics = new StatisticsWindow(session_, this);
    // show() is used rather than exec(), so these windows stay modeless and the main window stays
    // usable while they are open.
    for (const auto& [item, window] : {std::pair<QAction*, QDialog*>(Analise1_, analysis),
                                       std::pair<QAction*, QDialog*>(Estatisticas1_, statistics)})
        connect(item, &QAction::triggered, window, [w = window] {
            w->show();
            w->raise();
        });
    // "Histórico": every download kept, whatever the window shows, and the site's server
    // they are pushed to.
    HistoricoMenu1_ = new QMenu(this);
    HistoricoMenu1_->setObjectName(QStringLiteral("HistoricoMenu1"));
    // Also inserted before "Sobre", as is the language menu later. The bar then reads Arquivo,
    // Gráfico, Análise, Estatísticas, Histórico, Idioma, Sobre.
    menuBar()->insertMenu(mnSobre_, HistoricoMenu1_);
    // The texts are left empty here; render() sets them from the session.
    Historico1_ = HistoricoMenu1_->addAction(QString());
    Historico1_->setObjectName(QStringLiteral("Historico1"));
    auto* history = new HistoryWindow(session_, this);
    connect(Historico1_, &QAction::triggered, history, [history] {
        history->show();
        history->raise();
    });
    ServidorHistorico1_ = HistoricoMenu1_->addAction(QString());
    ServidorHistorico1_->setObjectName(QStringLiteral("ServidorHistorico1"));
    connect(ServidorHistorico1_, &QAction::triggered, this, &MainWindow::chooseArchiveServer);

    // "Abrir...", "Salvar como...", "Exportar CSV...", "Exportar planilha...": the session
    // asks for the file when it needs it (after checking the title, after clearing the record
    // set). The data-file dialogs are not translated.
    ExportarCsv1_ = new QAction(this);
    ExportarCsv1_->setObjectName(QStringLiteral("ExportarCsv1"));
    ExportarPlanilha1_ = new QAction(this);
    ExportarPlanilha1_->setObjectName(QStringLiteral("ExportarPlanilha1"));
    const QList<QAction*> fileItems = Arquivo1_->actions();
    // indexOf(Salvarcomo1_) + 1 is the separator after "Salvar como...", so both export items go
    // straight after it. Past the end, value() gives nullptr, and the items are then appended.
    Arquivo1_->insertActions(fileItems.value(fileItems.indexOf(Salvarcomo1_) + 1),
                             {ExportarCsv1_, ExportarPlanilha1_});
    const QStringList dataFilters = {QStringLiteral("DADOS(*.DAT)"), QStringLiteral("Todos(*.*)")};
    // dataFilters is copied into the lambda, because the local list ends with the constructor.
    connect(Abrir1_, &QAction::triggered, this, [this, dataFilters] {
        session_.guarded([&] {
            session_.Abrir1Click([&] { return FileDialogs::askOpenFile(this, dataFilters); });
        });
    });
    // The save dialog also serves the question asked before unsaved records are cleared.
    session_.chooseSaveFile = [this, dataFilters] {
        // The proposed name is taken from the session at the moment the dialog opens.
        return FileDialogs::askSaveFile(this, {}, dataFilters, QStringLiteral("dat"),
                                        session_.proposedDataFileName());
    };
    connect(Salvarcomo1_, &QAction::triggered, this, [this] {
        // The same chooseSaveFile that the session keeps is passed, so both paths open one and the
        // same dialog.
        session_.guarded([this] { session_.Salvarcomo1Click(session_.chooseSaveFile); });
    });
    connect(ExportarCsv1_, &QAction::triggered, this, [this] {
        session_.guarded([&] {
            // Each export builds its own dialog with the translated filter and the session's
            // proposed name for that kind of file.
            session_.ExportarCsvClick([&] {
                return FileDialogs::askSaveFile(this, {}, {session_.text(Txt::CsvFilter)},
                                                QStringLiteral("csv"), session_.proposedCsvName());
            });
        });
    });
    connect(ExportarPlanilha1_, &QAction::triggered, this, [this] {
        session_.guarded([&] {
            session_.ExportarPlanilhaClick([&] {
                return FileDialogs::askSaveFile(this, {}, {session_.text(Txt::XlsxFilter)},
                                                QStringLiteral("xlsx"),
                                                session_.proposedSpreadsheetName());
            });
        });
    });

    // Built after the other bar items so that its menu lands just before "Sobre".
    buildLanguageMenu();

    // Every session change repaints the whole window. render() also runs once now, so the first
    // showing is not blank.
    connect(&session_, &MainSession::viewChanged, this, &MainWindow::render);
    render();
}

void MainWindow::buildLanguageMenu() {
    // Each language in its own words. The language is read once at start, so a choice is
    // written into the settings file for the next one, and the user is told so.
    Idioma1_ = new QMenu(this);
    Idioma1_->setObjectName(QStringLiteral("Idioma1"));
    Idioma1_->menuAction()->setObjectName(QStringLiteral("Idioma1Action"));
    menuBar()->insertMenu(mnSobre_, Idioma1_);
    auto* group = new QActionGroup(this);
    // The codes 'p', 'e' and 'i' are compared with controls().UiLanguage when the window is first
    // shown.
    const std::tuple<const char*, Txt, char> items[] = {
        {"IdiomaPortugues", Txt::LanguagePortuguese, 'p'},
        {"IdiomaEspanol", Txt::LanguageSpanish, 'e'},
        {"IdiomaEnglish", Txt::LanguageEnglish, 'i'},
    };
    for (const auto& [name, caption, code] : items) {
        QAction* item = Idioma1_->addAction(session_.text(caption));
        item->setObjectName(QString::fromLatin1(name));
        // The code is stored as the action's data so that showEvent can find the item for the
        // running language.
        item->setData(QChar::fromLatin1(code));
        item->setCheckable(true);
        // The group makes the three items exclusive, so checking one unchecks the others; the
        // running language stays the same.
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, code = code] {
            QString problem;
            // writeLanguage reports failure through its result and fills problem with the reason,
            // which the message then shows.
            session_.prompt().message(SettingsFile::writeLanguage(code, &problem)
                                          ? session_.text(Txt::LanguageNextStart)
                                          : session_.text(Txt::LanguageCannotSave).arg(problem));
        });
    }
}

void MainWindow::chooseArchiveServer() {
    // The archive is opened once at start, so the choice is kept for the next one, as the
    // language is.
    bool ok = false;
    // The field starts at the address now stored; a cancelled dialog leaves the setting untouched.
    const QString url = QInputDialog::getText(this, session_.text(Txt::ArchiveServerTitle),
                                              session_.text(Txt::ArchiveServerLabel),
                                              QLineEdit::Normal, ArchiveSetting::read().url, &ok);
    if (!ok)
        return;
    QString problem;
    // Each of the three outcomes of the write is told to the user; the session itself is not
    // changed.
    switch (ArchiveSetting::write(url, &problem)) {
    case ArchiveSetting::Written::Kept:
        session_.prompt().message(session_.text(Txt::ArchiveServerNextStart));
        break;
    case ArchiveSetting::Written::AddressRefused:
        // The reason is the command line's; the form of an address is said in the language.
        session_.prompt().message(session_.text(Txt::ArchiveServerRefused).arg(url.trimmed()));
        break;
    case ArchiveSetting::Written::FileNotWritten:
        session_.prompt().message(session_.text(Txt::ArchiveServerCannotSave).arg(problem));
        break;
    }
}

MainWindow::~MainWindow() {
    // The session may outlive the window; its save dialog goes with the window.
    session_.chooseSaveFile = {};
}

void MainWindow::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    Arquivo1_ = new QMenu(this);
    Arquivo1_->setObjectName(QStringLiteral("Arquivo1"));
    Arquivo1_->menuAction()->setObjectName(QStringLiteral("Arquivo1Action"));
    // Makes named actions whose texts render() fills in later.
    auto action = [this](const char* name) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    Abrir1_ = action("Abrir1");
    Salvarcomo1_ = action("Salvarcomo1");
    Imprimir1_ = action("Imprimir1");
    mnSair_ = action("mnSair");
    Grafico1_ = action("Grafico1");
    mnSobre_ = action("mnSobre");

    // The separator divides opening and saving from printing; later items are placed around these
    // with insertAction.
    Arquivo1_->addAction(Abrir1_);
    Arquivo1_->addAction(Salvarcomo1_);
    Arquivo1_->addSeparator();
    Arquivo1_->addAction(Imprimir1_);
    Arquivo1_->addAction(mnSair_);

    bar->addMenu(Arquivo1_);
    bar->addAction(Grafico1_);
    bar->addAction(mnSobre_);
}

void MainWindow::buildGrid(QWidget* parent) {
    // Header row plus fifteen record rows, with room for the vertical scroll bar.
    StringGrid1_ = DesignWidgets::make<QTableView>(parent, "StringGrid1", {8, 8, 322, 322});
    // The grid shows the session's record model directly; its rows come from the model, not from
    // the view state.
    StringGrid1_->setModel(&session_.records());
    StringGrid1_->setFont(DesignWidgets::font());
    StringGrid1_->setShowGrid(true);
    // The user can neither select nor edit; only render() sets the current row.
    StringGrid1_->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1_->setWordWrap(false);
    StringGrid1_->setTextElideMode(Qt::ElideNone);
    StringGrid1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling per item keeps whole rows in view.
    StringGrid1_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    QHeaderView* rows = StringGrid1_->verticalHeader();
    rows->hide();
    // A minimum of 1 lets the fixed row height and column widths go below the style's own minimum.
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(kRowHeight);

    QHeaderView* columns = StringGrid1_->horizontalHeader();
    columns->setMinimumSectionSize(1);
    columns->setStretchLastSection(false);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    // The header texts carry their own blanks; they are shown as written.
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setTextElideMode(Qt::ElideNone);
    columns->setFixedHeight(kRowHeight);
    // Only the first four sections get designed widths; the loop runs for the size of the array.
    for (int c = 0; c < int(std::size(kColumnWidths)); ++c)
        columns->resizeSection(c, kColumnWidths[c]);
}

void MainWindow::buildReportPanel(QWidget* parent) {
    QFrame* panel = sunkenPanel(parent, "Panel1", {342, 8, 720, 148});
    Label5_ = heading(panel, "Label5", panel->width());

    // Labels start at x 16 and are 120 wide, so they end at 136; the edits start at 140, 4 pixels
    // further right.
    const int labelX = 16, labelW = 120, editX = 140;
    auto field = [&](const char* label, const char* edit, int y, int width) {
        QLabel* l = caption(panel, label, {labelX, y, labelW, 21});
        auto* e = DesignWidgets::make<QLineEdit>(panel, edit, {editX, y, width, 21});
        l->setBuddy(e);
        return std::pair{l, e};
    };
    // The rows are 26 pixels apart (34, 60, 86, 112), each 21 tall.
    std::tie(Label1_, Edit3_) = field("Label1", "Edit3", 34, 420);
    std::tie(Label2_, Edit4_) = field("Label2", "Edit4", 60, 420);
    std::tie(Label3_, Edit5_) = field("Label3", "Edit5", 86, 420);
    std::tie(Label4_, Edit1_) = field("Label4", "Edit1", 112, 120);
    // The three report texts are limited to kReportFieldMaxLength. Edit1 has no limit set but
    // starts read-only.
    for (QLineEdit* e : {Edit3_, Edit4_, Edit5_})
        e->setMaxLength(kReportFieldMaxLength);
    DesignWidgets::setReadOnly(Edit1_, true);
}

void MainWindow::buildInstrumentPanel(QWidget* parent) {
    QFrame* panel = sunkenPanel(parent, "Panel2", {342, 164, 720, 166});
    Label6_ = heading(panel, "Label6", panel->width());

    // Captions span x 16 to 186 and values start at 190; the lines sit 24 pixels apart from y 34.
    const int captionX = 16, captionW = 170, valueX = 190, valueW = 300;
    auto line = [&](const char* captionName, const char* valueName, int y) {
        QLabel* c = caption(panel, captionName, {captionX, y, captionW, 20});
        QLabel* v = caption(panel, valueName, {valueX, y, valueW, 20});
        // Only the value side is bold, so each line reads as a caption followed by its value.
        QFont f = v->font();
        f.setBold(true);
        v->setFont(f);
        return std::pair{c, v};
    };
    std::tie(Label8_, Label19_) = line("Label8", "Label19", 34);
    std::tie(Label9_, Label13_) = line("Label9", "Label13", 58);
    std::tie(Label10_, Label14_) = line("Label10", "Label14", 82);
    std::tie(Label11_, Label17_) = line("Label11", "Label17", 106);
    std::tie(Label12_, Label18_) = line("Label12", "Label18", 130);
}

void MainWindow::buildRemotePanel(QWidget* parent) {
    QFrame* panel = sunkenPanel(parent, "Panel3", {8, 338, 1054, 185});
    // Unlike the other panels, this one fills its background so that the yellow palette shows.
    panel->setAutoFillBackground(true);
    QPalette yellow = panel->palette();
    yellow.setColor(QPalette::Window, kYellow);
    panel->setPalette(yellow);
    Label7_ = heading(panel, "Label7", panel->width());

    GroupBox1_ = DesignWidgets::make<QGroupBox>(panel, "GroupBox1", {12, 28, 176, 146});
    // GroupBox3 sits inside GroupBox1, with its panel and button inside it, so their coordinates
    // are relative to that box.
    GroupBox3_ = DesignWidgets::make<QGroupBox>(GroupBox1_, "GroupBox3", {10, 22, 156, 112});
    Panel5_ = statusPanel(GroupBox3_, "Panel5", {18, 34, 120, 44});
    Button2_ = buttonIn(Panel5_, "Button2");

    GroupBox2_ = DesignWidgets::make<QGroupBox>(panel, "GroupBox2", {200, 28, 400, 146});
    Label15_ = caption(GroupBox2_, "Label15", {16, 28, 30, 21});
    Edit6_ = DesignWidgets::make<QLineEdit>(GroupBox2_, "Edit6", {52, 28, 70, 21});
    Label16_ = caption(GroupBox2_, "Label16", {146, 28, 40, 21});
    Edit7_ = DesignWidgets::make<QLineEdit>(GroupBox2_, "Edit7", {188, 28, 196, 21});
    Label15_->setBuddy(Edit6_);
    Label16_->setBuddy(Edit7_);
    // They start read-only; render() then applies the readOnly flag of the view state.
    for (QLineEdit* e : {Edit6_, Edit7_}) {
        DesignWidgets::setReadOnly(e, true);
        e->setAlignment(Qt::AlignCenter);
    }
    QFont bold = Edit7_->font();
    bold.setBold(true);
    Edit7_->setFont(bold);
    Panel6_ = statusPanel(GroupBox2_, "Panel6", {52, 74, 130, 44});
    Button7_ = buttonIn(Panel6_, "Button7");
    Panel7_ = statusPanel(GroupBox2_, "Panel7", {218, 74, 130, 44});
    Button3_ = buttonIn(Panel7_, "Button3");

    // These three buttons stand free in the panel, with no status frame around them.
    Button6_ = DesignWidgets::make<QPushButton>(panel, "Button6", {628, 46, 120, 32});
    Button4_ = DesignWidgets::make<QPushButton>(panel, "Button4", {628, 88, 120, 32});
    Button5_ = DesignWidgets::make<QPushButton>(panel, "Button5", {628, 130, 120, 32});

    Registros_ = DesignWidgets::make<QGroupBox>(panel, "Registros", {776, 28, 200, 70});
    CheckBox1_ = DesignWidgets::make<QCheckBox>(Registros_, "CheckBox1", {20, 30, 170, 24});
}

void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(kStatusBarHeight);
    // The labels are kept in StatusBar1_ by index, so render() fills them from the view state's
    // three texts in order.
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(bar);
        l->setObjectName(QStringLiteral("StatusBar1_%1").arg(i));
        l->setFixedWidth(kStatusWidths[i]);
        l->setAlignment(Qt::AlignCenter);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(l);
        StatusBar1_[i] = l;
    }
    DownloadProgress_ = new QProgressBar(bar);
    DownloadProgress_->setObjectName(QStringLiteral("DownloadProgress"));
    // The three labels take 900 pixels; the bar gets the client width less those and 24 more, as a
    // permanent widget on the right.
    DownloadProgress_->setFixedWidth(kClientWidth - kStatusWidths[0] - kStatusWidths[1] -
                                     kStatusWidths[2] - 24);
    // Hidden at the start; render() shows it only while the view state's DownloadProgress is 0 or
    // more.
    DownloadProgress_->hide();
    bar->addPermanentWidget(DownloadProgress_);
}

void MainWindow::connectActions() {
    MainSession* session = &session_;
    const std::pair<QPushButton*, void (MainSession::*)()> clicks[] = {
        {Button2_, &MainSession::Button2Click},
        {Button3_, &MainSession::Button3Click},
        {Button5_, &MainSession::Button5Click},
        {Button6_, &MainSession::Button6Click},
    };
    // Each button runs its MainSession member inside guarded, through a member-function pointer
    // copied into the lambda.
    for (const auto& [button, handler] : clicks)
        connect(button, &QPushButton::clicked, this,
                [session, handler = handler] { session->guarded([=] { (session->*handler)(); }); });

    const std::pair<QLineEdit*, void (MainSession::*)(const QString&)> edits[] = {
        {Edit3_, &MainSession::Edit3Change},
        {Edit4_, &MainSession::Edit4Change},
        {Edit5_, &MainSession::Edit5Change},
    };
    for (const auto& [edit, handler] : edits)
        connect(edit, &QLineEdit::textEdited, this, [session, handler = handler](const QString& t) {
            session->guarded([&] { (session->*handler)(t); });
        });

    // clicked is used rather than toggled, so the setChecked in render() does not report back to
    // the session.
    connect(CheckBox1_, &QCheckBox::clicked, this, [session](bool checked) {
        session->guarded([&] { session->CheckBox1Click(checked); });
    });

    // "Sair" ends the program at once; only unsaved records are asked about.
    connect(mnSair_, &QAction::triggered, this, &QWidget::close);
}

void MainWindow::fixClientSize() {
    // The client area (everything below the menu bar) has the designed size; the window
    // cannot be resized.
    centralWidget()->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
    // The window takes the size of its parts: menu bar, client area and status bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Polishing and activating the layout now fixes the window size before it is centred, because
    // width() and height() are read just after.
    ensurePolished();
    layout()->activate();

    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Centres the window on the screen's available area; with no screen it keeps its position.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void MainWindow::render() {
    const MainViewState& v = session_.view();

    setWindowTitle(v.caption);

    // The file menu's title and enabled state go on its menu action; disabling it greys the whole
    // menu.
    Arquivo1_->setTitle(v.Arquivo1.caption);
    Arquivo1_->menuAction()->setEnabled(v.Arquivo1.enabled);
    renderAction(Abrir1_, v.Abrir1);
    renderAction(Salvarcomo1_, v.Salvarcomo1);
    renderAction(ExportarCsv1_, v.ExportarCsv1);
    // The spreadsheet holds the same records: it follows "Exportar CSV...".
    ExportarPlanilha1_->setText(session_.text(Txt::ExportarPlanilha1));
    ExportarPlanilha1_->setEnabled(v.ExportarCsv1.enabled);
    renderAction(Imprimir1_, v.Imprimir1);
    RelatorioResumido1_->setText(session_.text(Txt::RelatorioResumido1));
    RelatorioResumido1_->setEnabled(v.Imprimir1.enabled);
    renderAction(mnSair_, v.mnSair);
    renderAction(Grafico1_, v.Grafico1);
    // Análise and Estatísticas take their texts from the session and their enabled state from
    // "Gráfico".
    for (const auto& [item, caption] :
         {std::pair(Analise1_, Txt::Analise1), std::pair(Estatisticas1_, Txt::Estatisticas1)}) {
        item->setText(session_.text(caption));
        item->setEnabled(v.Grafico1.enabled);
    }
    HistoricoMenu1_->setTitle(session_.text(Txt::Historico1));
    Historico1_->setText(session_.text(Txt::ArchiveHistoryItem));
    ServidorHistorico1_->setText(session_.text(Txt::ArchiveServerItem));
    Idioma1_->setTitle(session_.text(Txt::Idioma1));
    renderAction(mnSobre_, v.mnSobre);

    // Pairs each label with its field in the view state, so one loop sets all nineteen texts.
    const std::pair<QLabel*, const QString*> labels[] = {
        {Label1_, &v.Label1},   {Label2_, &v.Label2},   {Label3_, &v.Label3},
        {Label4_, &v.Label4},   {Label5_, &v.Label5},   {Label6_, &v.Label6},
        {Label7_, &v.Label7},   {Label8_, &v.Label8},   {Label9_, &v.Label9},
        {Label10_, &v.Label10}, {Label11_, &v.Label11}, {Label12_, &v.Label12},
        {Label13_, &v.Label13}, {Label14_, &v.Label14}, {Label15_, &v.Label15},
        {Label16_, &v.Label16}, {Label17_, &v.Label17}, {Label18_, &v.Label18},
        {Label19_, &v.Label19},
    };
    for (const auto& [label, text] : labels)
        label->setText(*text);

    GroupBox1_->setTitle(v.GroupBox1);
    GroupBox2_->setTitle(v.GroupBox2);
    GroupBox3_->setTitle(v.GroupBox3);
    Registros_->setTitle(v.Registros);

    renderEdit(Edit1_, v.Edit1);
    renderEdit(Edit3_, v.Edit3);
    renderEdit(Edit4_, v.Edit4);
    renderEdit(Edit5_, v.Edit5);
    renderEdit(Edit6_, v.Edit6);
    renderEdit(Edit7_, v.Edit7);

    renderButton(Button2_, v.Button2);
    renderButton(Button3_, v.Button3);
    renderButton(Button4_, v.Button4);
    renderButton(Button5_, v.Button5);
    renderButton(Button6_, v.Button6);
    renderButton(Button7_, v.Button7);

    CheckBox1_->setText(v.CheckBox1.caption);
    CheckBox1_->setEnabled(v.CheckBox1.enabled);
    CheckBox1_->setChecked(v.CheckBox1.checked);

    setPanelColour(Panel5_, v.Panel5);
    setPanelColour(Panel6_, v.Panel6);
    setPanelColour(Panel7_, v.Panel7);

    StringGrid1_->setEnabled(v.StringGrid1Enabled);
    // StringGrid1CurrentRow counts from 1, so row 1 is model row 0. A value of 0, or one past the
    // last record, gives an invalid index and leaves the current cell as it was.
    const QModelIndex current = StringGrid1_->model()->index(v.StringGrid1CurrentRow - 1, 0);
    // Set and scrolled only when the row moves, so repeated renders do not keep scrolling.
    if (current.isValid() && current != StringGrid1_->currentIndex()) {
        StringGrid1_->setCurrentIndex(current);
        StringGrid1_->scrollTo(current);
    }

    for (int i = 0; i < 3; ++i)
        StatusBar1_[i]->setText(v.StatusBar1[std::size_t(i)]);
    // A DownloadProgress below 0 hides the bar. The range is at least 1, so an announced count of
    // 0 gives 0..1. Progress 120 of 80 announced is clamped to 80, a full bar, while the text
    // still names 120 and 80.
    DownloadProgress_->setVisible(v.DownloadProgress >= 0);
    const int announced = std::max(1, v.DownloadAnnounced);
    DownloadProgress_->setRange(0, announced);
    DownloadProgress_->setValue(std::clamp(v.DownloadProgress, 0, announced));
    DownloadProgress_->setFormat(
        session_.text(Txt::DownloadProgressRecords)
            .arg(Texts::count(std::max(0, v.DownloadProgress)), Texts::count(v.DownloadAnnounced)));
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Later showings, such as a return from being minimised, do nothing; FormShow runs only once.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    session_.guarded([this] { session_.FormShow(); });
    // The language menu starts at the language of this run.
    for (QAction* item : Idioma1_->actions())
        item->setChecked(item->data().toChar().toLatin1() == session_.controls().UiLanguage);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // "Sair" and the title bar both end here; unsaved records are not left behind unasked.
    bool mayClose = true;
    // mayClearRecords may ask the user; a false answer cancels the close.
    session_.guarded([this, &mayClose] { mayClose = session_.mayClearRecords(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // closed is emitted only after the base handler, and only when the close was accepted.
    if (event->isAccepted())
        emit closed();
}
