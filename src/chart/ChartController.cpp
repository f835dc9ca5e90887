/*
 * Turns the chart window's clicks into state changes. FormShow resets the view, a list click
 * selects a measurement, and Button2_Sel_MedClick builds a ChartRange from it, keeps it in range_
 * and draws it. The start box and the all-records button then act on range_, so both refuse until
 * a confirmation has succeeded. All drawing goes through painter_, which reports the first damaged
 * record; drawn and warnDamaged turn that into a message and a false result.
 */
#include "ChartController.h"

#include "ChartPicture.h"
#include "base/Prompt.h"
#include "protocol/LoggerInfo.h"
#include "records/RecordSet.h"

#include <QFileInfo>

ChartController::ChartController(ChartSource source)
    : source_(std::move(source)), painter_(source_) {
    applyTexts();
}

void ChartController::applyTexts() {
    view_.caption = source_.text(Txt::ChartCaption);
    view_.Button1.caption = source_.text(Txt::ChartButton1);
    view_.Print1.caption = source_.text(Txt::ChartPrint1);
    view_.Label1 = source_.text(Txt::ChartLabel1);
    view_.Label2 = source_.text(Txt::ChartLabel2);
    view_.Label3 = source_.text(Txt::ChartLabel3);
    view_.Label4 = source_.text(Txt::ChartLabel4);
    view_.Button2_Sel_Med.caption = source_.text(Txt::ChartConfirmar);
    view_.Button2_Fechar.caption = source_.text(Txt::ChartFechar);
}

void ChartController::FormShow() {
    open_ = true;
    // Texts are read again on every show, so the captions follow what source_.text returns now.
    applyTexts();
    painter_.DrawChartTemplate();
    view_.ComboBox1Items.clear();
    view_.ComboBox1Index = -1;

    view_.ListBox1.clear();
    // One entry per stored measurement, numbered from 1 with two digits: the third lists as "M  03
    // ", and no stored measurements leaves the list empty.
    for (int i = 1; i <= source_.info.storedMeasurements; ++i)
        view_.ListBox1 << QStringLiteral("M") + QString::asprintf("  %2.2d   ", i);
    view_.ListBox1Index = -1;

    view_.Edit1 = {};
    view_.Edit2 = {};
    view_.ComboBox1Text.clear();
    view_.ComboBox1Enabled = false;
    view_.StartHint.clear();
    view_.Button1.enabled = false;
    view_.Button2_Sel_Med.enabled = false;
    view_.Button2_Fechar.enabled = true;
    view_.Print1.enabled = false;
    // With no range, ComboBox1Change and Button1Click refuse until a measurement is confirmed.
    range_.reset();
}

void ChartController::ListBox1Click(int index) {
    if (index < 0 || index >= view_.ListBox1.size())
        return;
    view_.ListBox1Index = index;
    view_.Button2_Sel_Med.enabled = true;
    view_.StartHint.clear();
    // The scale of the picture belongs to the measurement drawn last; nothing may use it
    // for another one until it is confirmed.
    view_.ComboBox1Enabled = false;
    view_.Button1.enabled = false;
}

void ChartController::setRecordFields() {
    // Needs range_ engaged; both callers set it first.
    view_.Edit1.text = QString::number(range_->windowEnd());
    view_.Edit2.text = QString::number(range_->L);
}

bool ChartController::Button2_Sel_MedClick() {
    if (!view_.Button2_Sel_Med.enabled || view_.ListBox1Index < 0)
        return false;
    const LoggerInfo& info = source_.info;
    const ChartRange range =
        ChartRange::confirmed(view_.ListBox1Index, info.storedMeasurements,
                              info.recordsPerMeasurement, source_.recordTotal());

    // The frame is drawn before any check, so every failing path below leaves an empty frame
    // instead of the previous curve.
    painter_.DrawWindowFrame();
    view_.Edit1 = {QString(), true};
    view_.Edit2 = {QString(), true};
    view_.ComboBox1Enabled = true;
    view_.Print1.enabled = true;
    view_.ComboBox1Items.clear();
    view_.ComboBox1Index = -1;
    view_.ComboBox1Text.clear();
    view_.StartHint.clear();

    // range_ is cleared so the start box and the all-records button stay refused; the message
    // names the list entry trimmed, as "M  03".
    if (range.R <= 0) {
        range_.reset();
        view_.ComboBox1Enabled = false;
        view_.Button1.enabled = false;
        source_.prompt.message(
            source_.text(Txt::ChartNoRecords).arg(view_.ListBox1.at(range.m).trimmed()));
        return false;
    }

    range_ = range;
    const RecordSet& records = source_.records;
    // One item per start, labelled with column 0 of its row; rows past the record set still get an
    // empty item, so the count stays startCount.
    for (int row = range.F; row < range.F + range.startCount(); ++row)
        view_.ComboBox1Items << (row < records.rowCountTotal() ? records.cell(row, 0) : QString());
    view_.ComboBox1Enabled = range.startBoxEnabled();
    view_.Button1.enabled = range.allRecordsEnabled();
    view_.ComboBox1Index = 0;
    view_.ComboBox1Text = view_.ComboBox1Items.constFirst();
    setRecordFields();

    // range_ stays set, but with both controls disabled nothing in this window can redraw it.
    if (const auto damage = painter_.DrawWindowChart(range, ExtremesForm::Confirmed)) {
        // Nothing of the measurement can be drawn right; keep the user from asking again.
        view_.ComboBox1Enabled = false;
        view_.Button1.enabled = false;
        warnDamaged(*damage);
        return false;
    }
    return true;
}

bool ChartController::ComboBox1Change(int index) {
    if (!range_ || !view_.ComboBox1Enabled || index < 0 || index >= view_.ComboBox1Items.size())
        return false;
    // Redrawn first so a damaged start leaves no stale curve.
    painter_.DrawWindowFrame();
    // Each pick replaces range_ with one derived from the current range.
    range_ = range_->startingAt(index);
    view_.ComboBox1Index = index;
    view_.ComboBox1Text = view_.ComboBox1Items.at(index);
    view_.StartHint.clear();
    setRecordFields();
    return drawn(painter_.DrawWindowChart(*range_, ExtremesForm::StartChanged));
}

void ChartController::ComboBox1Typed(const QString& text) {
    bool typedNumber = false;
    // Empty or non-numeric text leaves typedNumber false and goes straight to the refusal below.
    const int typed = text.trimmed().toInt(&typedNumber);
    if (view_.ComboBox1Enabled && typedNumber) {
        for (int i = 0; i < view_.ComboBox1Items.size(); ++i) {
            bool listedNumber = false;
            // Compared as integers after trimming, so spacing and leading zeros do not matter: a
            // typed " 7" matches a listed "007".
            const int listed = view_.ComboBox1Items.at(i).trimmed().toInt(&listedNumber);
            if (listedNumber && listed == typed) {
                // The result is dropped; drawn has already reported any damaged record.
                ComboBox1Change(i);
                return;
            }
        }
    }
    // Any other start would take rows outside the measurement. The box shows the last valid
    // start again, and the window says why without stopping the user with a message box.
    view_.ComboBox1Text =
        view_.ComboBox1Index >= 0 ? view_.ComboBox1Items.at(view_.ComboBox1Index) : QString();
    const QString shown = text.trimmed();
    // Empty input only restores the box, without a hint.
    view_.StartHint =
        shown.isEmpty() ? QString() : source_.text(Txt::ChartStartNotListed).arg(shown);
}

bool ChartController::Button1Click() {
    if (!range_ || !view_.Button1.enabled)
        return false;
    return drawn(painter_.DrawAllRecordsChart(*range_));
}

bool ChartController::Print1Click() {
    if (!view_.Print1.enabled)
        return false;
    return savePicture(ChartPicture::path());
}

bool ChartController::savePicture(const QString& path) {
    QString error;
    if (ChartPicture::save(painter_.image(), path, &error))
        return true;
    // The message shows the absolute path and the error text filled in by ChartPicture::save.
    source_.prompt.message(
        source_.text(Txt::ChartPictureCannotWrite).arg(QFileInfo(path).absoluteFilePath(), error));
    return false;
}

void ChartController::Button2_FecharClick() {
    // closed is reported once per opening; a repeated close, or one before FormShow, is ignored.
    if (!open_)
        return;
    open_ = false;
    source_.closed();
}

void ChartController::warnDamaged(const ChartPainter::Damage& damage) {
    source_.prompt.message(
        source_.text(Txt::ChartRecordDamaged).arg(damage.record).arg(damage.cell.trimmed()));
}

bool ChartController::drawn(const std::optional<ChartPainter::Damage>& damage) {
    if (damage)
        warnDamaged(*damage);
    return !damage;
}
