/*
 * Builds the statistics dialog over a MainSession. At the top are limit and delay fields with
 * Apply, Copy and Close buttons, then two warning labels, a read-only table and notes. render()
 * redraws everything from the session: the texts in the current language, the damage and refusal
 * notices, and the table from StatisticsTable::of. It runs on each show, after limits are applied,
 * and on viewChanged while visible. showLimits() refills the fields from the session, and
 * limitsRefused_ decides whether limit results are blanked. Copy reads back the cells on show
 * rather than the session.
 */
#include "StatisticsWindow.h"

#include "analysis/StatisticsFormat.h"
#include "analysis/StatisticsTable.h"
#include "session/MainSession.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A limit as the user would type it, with the regional separator.
QString limitText(const std::optional<double>& v, QChar decimalSeparator) {
    // Shortest round-trip form, so 2.5 shows as "2.5", or "2,5" with a comma separator, without
    // extra digits. An unset limit leaves the field empty.
    return v ? QString::number(*v, 'g', QLocale::FloatingPointShortest)
                   .replace(u'.', decimalSeparator)
             : QString();
}

// Background given to each cell of the rows that StatisticsTable flags as limit results.
const QColor kLimitRows(255, 248, 220);

} // namespace

StatisticsWindow::StatisticsWindow(MainSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("StatisticsWindow"));
    auto* layout = new QVBoxLayout(this);
    auto* limits = new QHBoxLayout;
    lowerLabel_ = new QLabel(this);
    upperLabel_ = new QLabel(this);
    lower_ = new QLineEdit(this);
    upper_ = new QLineEdit(this);
    delayLabel_ = new QLabel(this);
    delay_ = new QLineEdit(this);
    lower_->setObjectName(QStringLiteral("lower"));
    upper_->setObjectName(QStringLiteral("upper"));
    delay_->setObjectName(QStringLiteral("delay"));
    for (QLineEdit* e : {lower_, upper_})
        e->setFixedWidth(90);
    delay_->setFixedWidth(60);
    apply_ = new QPushButton(this);
    apply_->setObjectName(QStringLiteral("apply"));
    copy_ = new QPushButton(this);
    copy_->setObjectName(QStringLiteral("copy"));
    close_ = new QPushButton(this);
    // Enter in a field applies the limits once, through the dialog's default button (a
    // field's own returnPressed as well would apply them twice, and say a refusal twice).
    apply_->setDefault(true);
    // An auto-default button becomes the default while it has focus, so Enter would then copy or
    // close instead of applying.
    for (QPushButton* b : {copy_, close_})
        b->setAutoDefault(false);
    unit_ = new QLabel(this);
    limits->addWidget(lowerLabel_);
    limits->addWidget(lower_);
    limits->addSpacing(12);
    limits->addWidget(upperLabel_);
    limits->addWidget(upper_);
    limits->addWidget(unit_);
    limits->addSpacing(12);
    limits->addWidget(delayLabel_);
    limits->addWidget(delay_);
    limits->addWidget(apply_);
    limits->addStretch();
    limits->addWidget(copy_);
    limits->addWidget(close_);
    layout->addLayout(limits);
    refused_ = new QLabel(this);
    refused_->setObjectName(QStringLiteral("refused"));
    damage_ = new QLabel(this);
    damage_->setObjectName(QStringLiteral("damage"));
    for (QLabel* l : {refused_, damage_}) {
        l->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0)"));
        l->setWordWrap(true);
        layout->addWidget(l);
    }
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("table"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Rows as high as their text, so that the results of the limits and the figures below
    // them fit in one view.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One text line plus 6 pixels, fixed: rows never grow to fit wrapped cell text.
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    layout->addWidget(table_);
    notes_ = new QLabel(this);
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setWordWrap(true);
    layout->addWidget(notes_);
    resize(900, 640);

    connect(apply_, &QPushButton::clicked, this, &StatisticsWindow::applyLimits);
    connect(copy_, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(tabSeparated()); });
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    // A hidden window skips the work; showEvent renders anew on the next show.
    connect(&session_, &MainSession::viewChanged, this, [this] {
        if (isVisible())
            render();
    });
}

void StatisticsWindow::showEvent(QShowEvent* event) {
    // Each show starts without a refusal notice, with the fields holding the session's current
    // limits rather than rejected text left from before.
    limitsRefused_ = false;
    showLimits();
    render();
    QDialog::showEvent(event);
}

void StatisticsWindow::showLimits() {
    const Limits l = session_.limits();
    lower_->setText(limitText(l.lower, session_.regional().decimalSeparator));
    upper_->setText(limitText(l.upper, session_.regional().decimalSeparator));
    delay_->setText(l.delayMinutes > 0 ? QString::number(l.delayMinutes) : QString());
}

void StatisticsWindow::applyLimits() {
    session_.guarded([this] {
        // On refusal the typed text stays in the fields for correction. On acceptance the fields
        // are rewritten in the session's own form, so a typed "2.50" comes back as "2.5".
        limitsRefused_ = !session_.setLimits(lower_->text(), upper_->text(), delay_->text());
        if (!limitsRefused_)
            showLimits();
        // A refusal changes no limits, so the session does not call for a new rendering.
        render();
    });
}

void StatisticsWindow::render() {
    // Every caption is reset on each render, so a change of interface language shows at the next
    // render.
    setWindowTitle(session_.text(Txt::Estatisticas1));
    lowerLabel_->setText(session_.text(Txt::StatsLower));
    upperLabel_->setText(session_.text(Txt::StatsUpper));
    delayLabel_->setText(session_.text(Txt::StatsDelay));
    apply_->setText(session_.text(Txt::StatsApply));
    copy_->setText(session_.text(Txt::StatsCopy));
    close_->setText(session_.text(Txt::StatsClose));

    // Another record set may be of another quantity, with limits of its own.
    if (session_.records().revision() != shownRevision_) {
        shownRevision_ = session_.records().revision();
        limitsRefused_ = false;
        showLimits();
    }

    const Statistics st = session_.statistics();
    const char language = session_.controls().UiLanguage;
    unit_->setText(st.unit);
    damage_->setText(StatisticsFormat::unreadable(st, session_.records(),
                                                  session_.text(Txt::StatsRecordDamaged)));
    // The damage label is shown only when StatisticsFormat::unreadable returned some text.
    damage_->setVisible(!damage_->text().isEmpty());
    refused_->setText(session_.text(Txt::StatsLimitsRefused));
    refused_->setVisible(limitsRefused_);

    StatisticsTable::Table t =
        StatisticsTable::of(st, {language, session_.regional(), session_.view().Edit1.text});
    // The table is built as usual and its limit results are then cleared, so results of older
    // limits are not shown as if they were the typed ones.
    if (limitsRefused_)
        StatisticsTable::clearLimitResults(t);
    // clear() drops the previous items and headers before the new sizes are set; each value then
    // gets a fresh item.
    table_->clear();
    table_->setColumnCount(int(t.header.size()));
    table_->setRowCount(int(t.rows.size()));
    table_->setHorizontalHeaderLabels(t.header);
    QStringList labels;
    for (int r = 0; r < t.rows.size(); ++r) {
        labels << t.rows[r].label;
        for (int c = 0; c < t.rows[r].values.size(); ++c) {
            auto* item = new QTableWidgetItem(t.rows[r].values[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (t.rows[r].limitResult)
                item->setBackground(kLimitRows);
            table_->setItem(r, c, item);
        }
    }
    table_->setVerticalHeaderLabels(labels);
    notes_->setText(t.notes.join(u'\n'));
    notes_->setVisible(!t.notes.isEmpty());
}

QString StatisticsWindow::tabSeparated() const {
    // The empty first entry stands above the row-label column, so header and rows line up column
    // for column.
    QStringList header = {QString()};
    QStringList labels;
    QList<StatisticsFormat::Row> rows;
    for (int c = 0; c < table_->columnCount(); ++c)
        header << table_->horizontalHeaderItem(c)->text();
    for (int r = 0; r < table_->rowCount(); ++r) {
        labels << table_->verticalHeaderItem(r)->text();
        StatisticsFormat::Row row;
        for (int c = 0; c < table_->columnCount(); ++c)
            row.values << (table_->item(r, c) ? table_->item(r, c)->text() : QString());
        rows << row;
    }
    return StatisticsFormat::tabSeparated(header, labels, rows);
}
