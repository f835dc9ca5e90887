#pragma once

#include "session/HistoryActions.h"

#include <QDialog>

#include <optional>

class MainSession;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// "Histórico": the downloads kept, newest first, filtered by equipment and by the dates they
// ended; the receipt of the one selected; "Abrir" shows it in the main window as an opened
// data file; it exported as a data file or CSV; the state of the hash chain. It follows the
// session: a new download shows at once.
class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    explicit HistoryWindow(MainSession& session, QWidget* parent = nullptr);

    // Reads the list again with the filter shown, keeping the selection where it can.
    void refresh();
    // Checks the chain again and shows its state.
    void verify();
    // The download selected (nullopt: none).
    const std::optional<ArchivedDownload>& selected() const { return selected_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyTexts();
    void select();
    void exportDataFile();
    void exportCsv();
    // The name the save dialogs propose: the download's day and number.
    QString proposedName() const;

    MainSession& session_;
    HistoryActions actions_;
    QList<DownloadSummary> shown_;
    std::optional<ArchivedDownload> selected_;
    QLabel* equipmentLabel_ = nullptr;
    QComboBox* equipment_ = nullptr;
    QCheckBox *fromSet_ = nullptr, *toSet_ = nullptr;
    QDateEdit *from_ = nullptr, *to_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPlainTextEdit* receipt_ = nullptr;
    QLabel* chain_ = nullptr;
    QPushButton *open_ = nullptr, *exportData_ = nullptr, *exportCsv_ = nullptr, *verify_ = nullptr,
                *close_ = nullptr;
};
