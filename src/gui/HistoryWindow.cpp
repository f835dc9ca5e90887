/*
 * Builds the history window with layouts and drives it through a HistoryActions made over the
 * session's controls, archive and regional(). refresh() turns the filter widgets into an
 * ArchiveFilter and fills the equipment box and the table from the listing. It then reselects the
 * previous download and calls select(), which reads the full download for the selected row from
 * the archive, fills the receipt and enables the buttons. Texts and column headers are set at each
 * showing rather than in the constructor. Each export hands HistoryActions a callback that opens
 * the save dialog only when the export asks for it.
 */
#include "HistoryWindow.h"

#include "FileDialogs.h"
#include "session/MainSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

HistoryWindow::HistoryWindow(MainSession& session, QWidget* parent)
    : QDialog(parent), session_(session),
      actions_(session.controls(), session.archive(), session.regional()) {
    setObjectName(QStringLiteral("HistoryWindow"));
    auto* layout = new QVBoxLayout(this);

    auto* filter = new QHBoxLayout;
    equipmentLabel_ = new QLabel(this);
    equipment_ = new QComboBox(this);
    equipment_->setObjectName(QStringLiteral("equipment"));
    equipment_->setMinimumContentsLength(8);
    fromSet_ = new QCheckBox(this);
    fromSet_->setObjectName(QStringLiteral("fromSet"));
    toSet_ = new QCheckBox(this);
    toSet_->setObjectName(QStringLiteral("toSet"));
    // The dates start a month back and at today, but both editors stay disabled, and refresh()
    // ignores them, until their box is ticked.
    from_ = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    from_->setObjectName(QStringLiteral("from"));
    to_ = new QDateEdit(QDate::currentDate(), this);
    to_->setObjectName(QStringLiteral("to"));
    for (QDateEdit* d : {from_, to_}) {
        d->setCalendarPopup(true);
        // The day first, the month first in English, as the grid and the receipt write dates.
        d->setDisplayFormat(session.controls().UiLanguage == 'i' ? QStringLiteral("MM/dd/yyyy")
                                                                 : QStringLiteral("dd/MM/yyyy"));
        d->setEnabled(false);
    }
    filter->addWidget(equipmentLabel_);
    filter->addWidget(equipment_);
    filter->addSpacing(16);
    filter->addWidget(fromSet_);
    filter->addWidget(from_);
    filter->addWidget(toSet_);
    filter->addWidget(to_);
    filter->addStretch();
    layout->addLayout(filter);

    auto* split = new QSplitter(Qt::Vertical, this);
    table_ = new QTableWidget(split);
    table_->setObjectName(QStringLiteral("downloads"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    receipt_ = new QPlainTextEdit(split);
    receipt_->setObjectName(QStringLiteral("receipt"));
    receipt_->setReadOnly(true);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    chain_ = new QLabel(this);
    chain_->setObjectName(QStringLiteral("chain"));
    chain_->setWordWrap(true);
    chain_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(chain_);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    open_ = button("open");
    exportData_ = button("exportData");
    exportCsv_ = button("exportCsv");
    buttons->addStretch();
    verify_ = button("verify");
    close_ = button("close");
    layout->addLayout(buttons);
    resize(820, 600);

    // Each filter change rereads the listing. refresh() blocks this box's signals while it refills
    // it, so this does not recurse.
    connect(equipment_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    for (QCheckBox* set : {fromSet_, toSet_})
        connect(set, &QCheckBox::toggled, this, [this] {
            from_->setEnabled(fromSet_->isChecked());
            to_->setEnabled(toSet_->isChecked());
            refresh();
        });
    for (QDateEdit* d : {from_, to_})
        connect(d, &QDateEdit::dateChanged, this, [this] { refresh(); });
    // Selection changes made by the user land in select(). refresh() blocks the table's signals
    // and calls select() itself, once.
    connect(table_, &QTableWidget::itemSelectionChanged, this, &HistoryWindow::select);
    connect(open_, &QPushButton::clicked, this, [this] {
        if (selected_)
            session_.guarded([this] { session_.archive().showDownload(selected_->id); });
    });
    connect(exportData_, &QPushButton::clicked, this, &HistoryWindow::exportDataFile);
    connect(exportCsv_, &QPushButton::clicked, this, &HistoryWindow::exportCsv);
    connect(verify_, &QPushButton::clicked, this, &HistoryWindow::verify);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    // A download kept while the window is open shows at once.
    connect(&session_, &MainSession::downloadFinished, this, [this] {
        // A hidden window is not refreshed; its next showEvent refreshes it anyway.
        if (isVisible())
            refresh();
    });
}

void HistoryWindow::showEvent(QShowEvent* event) {
    // applyTexts sets the column count and headers before refresh() fills the rows.
    applyTexts();
    refresh();
    verify();
    QDialog::showEvent(event);
}

void HistoryWindow::applyTexts() {
    const auto text = [this](Txt id) { return session_.text(id); };
    setWindowTitle(text(Txt::Historico1));
    equipmentLabel_->setText(text(Txt::HistoryEquipment));
    fromSet_->setText(text(Txt::HistoryFrom));
    toSet_->setText(text(Txt::HistoryTo));
    open_->setText(text(Txt::HistoryOpen));
    exportData_->setText(text(Txt::HistoryExportData));
    exportCsv_->setText(text(Txt::HistoryExportCsv));
    verify_->setText(text(Txt::HistoryVerify));
    close_->setText(text(Txt::HistoryClose));
    const QStringList columns = actions_.columns();
    table_->setColumnCount(int(columns.size()));
    table_->setHorizontalHeaderLabels(columns);
}

void HistoryWindow::refresh() {
    ArchiveFilter filter;
    // Index 0 is the "all equipment" entry that refresh() adds first, so only a later entry
    // narrows the filter, to its stored equipment number.
    if (equipment_->currentIndex() > 0)
        filter.equipment = equipment_->currentData().toInt();
    // An unticked box leaves its end of the range open, whatever date its editor shows.
    if (fromSet_->isChecked())
        filter.from = from_->date();
    if (toSet_->isChecked())
        filter.to = to_->date();
    const HistoryActions::Listing listing = actions_.list(filter);

    // The equipment choices follow the archive; the one chosen stays.
    {
        // Blocked so that clearing and refilling the box raises no currentIndexChanged and does
        // not call refresh() again from inside itself.
        const QSignalBlocker quiet(equipment_);
        const QVariant chosen = equipment_->currentData();
        equipment_->clear();
        equipment_->addItem(session_.text(Txt::HistoryAllEquipment));
        for (int e : listing.equipment)
            equipment_->addItem(QString::number(e), e);
        // findData gives -1 when the chosen equipment is no longer listed, so max() falls back to
        // index 0, "all". With chosen 7 and a listing of {3, 7}, "all" is 0 and 3 is 1, so 7
        // becomes index 2.
        equipment_->setCurrentIndex(std::max(0, equipment_->findData(chosen)));
    }

    // Remembered before shown_ is replaced; it is 0 when nothing is selected. If no new row
    // carries the kept id, row 0 stays chosen.
    const qint64 keep = selected_ ? selected_->id : 0;
    shown_ = listing.downloads;
    {
        // Blocked so that the refill and selectRow raise no itemSelectionChanged; select() is
        // called once afterwards instead.
        const QSignalBlocker quiet(table_);
        table_->clearContents();
        table_->setRowCount(int(shown_.size()));
        for (int r = 0; r < shown_.size(); ++r) {
            const QStringList cells = actions_.row(shown_[r]);
            for (int c = 0; c < cells.size(); ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                // Every cell but the last is right-aligned; the last column also stretches to the
                // table's width.
                if (c != cells.size() - 1)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table_->setItem(r, c, item);
            }
        }
        table_->resizeColumnsToContents();
        int row = 0;
        for (int r = 0; r < shown_.size(); ++r)
            if (shown_[r].id == keep)
                row = r;
        if (!shown_.isEmpty())
            table_->selectRow(row);
    }
    select();
}

void HistoryWindow::select() {
    const QList<QTableWidgetItem*> items = table_->selectedItems();
    // With single selection by whole rows, the first selected item gives the row; the row is -1
    // when nothing is selected.
    const int row = items.isEmpty() ? -1 : items.first()->row();
    selected_.reset();
    if (row >= 0 && row < shown_.size())
        selected_ = session_.archive().read(shown_[row].id);
    // There are three cases. A selected download shows its receipt. An empty listing shows the
    // empty-history text. Rows listed with none selected show nothing.
    receipt_->setPlainText(selected_          ? actions_.receipt(*selected_)
                           : shown_.isEmpty() ? session_.text(Txt::HistoryEmpty)
                                              : QString());
    for (QPushButton* b : {open_, exportData_, exportCsv_})
        b->setEnabled(selected_.has_value());
}

void HistoryWindow::verify() {
    chain_->setText(actions_.chainState());
}

QString HistoryWindow::proposedName() const {
    // A download numbered 42 gives its local finishing date as yyyy_MM_dd followed by "_D42". With
    // no selection the name is empty, and the dialog then proposes none.
    return selected_
               ? selected_->download.finishedLocal.date().toString(QStringLiteral("yyyy_MM_dd")) +
                     QStringLiteral("_D%1").arg(selected_->id)
               : QString();
}

void HistoryWindow::exportDataFile() {
    if (!selected_)
        return;
    // The report fields of the file, as "Salvar como..." takes them from the main window.
    QDialog ask(this);
    ask.setWindowTitle(session_.text(Txt::HistoryExportTitle).arg(selected_->id));
    auto* form = new QFormLayout(&ask);
    const DataFile::ReportFields last = HistoryActions::lastFields(*selected_);
    QLineEdit* fields[3];
    const std::pair<Txt, QString> rows[] = {{Txt::FieldTitle, last.title},
                                            {Txt::FieldObjective, last.objective},
                                            {Txt::FieldResponsible, last.responsible}};
    for (int i = 0; i < 3; ++i) {
        fields[i] = new QLineEdit(rows[i].second, &ask);
        // Each field is cut at the data file's field width, so a longer text cannot be typed.
        fields[i]->setMaxLength(DataFile::kFieldWidth);
        fields[i]->setMinimumWidth(360);
        form->addRow(session_.text(rows[i].first), fields[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    if (ask.exec() != QDialog::Accepted)
        return;
    // The fourth member is left default-constructed; only the three texts come from the form.
    const DataFile::ReportFields chosen{
        fields[0]->text(), fields[1]->text(), fields[2]->text(), {}};
    const QStringList filters = {QStringLiteral("DADOS(*.DAT)"), QStringLiteral("Todos(*.*)")};
    session_.guarded([&] {
        // The file is asked for only if exportDataFile calls the lambda, and the list is reread
        // only when it returns true.
        if (actions_.exportDataFile(*selected_, chosen, [&] {
                return FileDialogs::askSaveFile(this, {}, filters, QStringLiteral("dat"),
                                                proposedName());
            }))
            refresh();
    });
}

void HistoryWindow::exportCsv() {
    if (!selected_)
        return;
    session_.guarded([&] {
        // Unlike the data-file export, the result is not checked here and the list is not reread.
        actions_.exportCsv(*selected_, [&] {
            return FileDialogs::askSaveFile(this, {}, {session_.text(Txt::CsvFilter)},
                                            QStringLiteral("csv"), proposedName());
        });
    });
}
