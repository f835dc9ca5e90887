/*
 * Hosts an AnalysisChart in a dialog. A private Canvas paints it and turns wheel, drag, release
 * and double click into zoom, pan, zoom-to-band and reset calls. Every cursor move goes through a
 * callback that refreshes the cursor label. On each show, and on the session's viewChanged while
 * visible, refresh pulls texts, limits and the decimal separator. It reloads records and rebuilds
 * the series checkboxes only when the record revision moved. PNG and SVG buttons ask for a path
 * and save the view at the canvas's size.
 */
#include "AnalysisWindow.h"

#include "FileDialogs.h"
#include "base/Prompt.h"
#include "session/MainSession.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// The surface the chart is drawn on; it turns the mouse into zoom, pan and cursor moves.
class Canvas : public QWidget {
public:
    Canvas(AnalysisChart& chart, std::function<void()> cursorMoved, QWidget* parent)
        : QWidget(parent), chart_(chart), cursorMoved_(std::move(cursorMoved)) {
        setObjectName(QStringLiteral("canvas"));
        // Tracking without a pressed button lets the cursor readout follow every move.
        setMouseTracking(true);
        setMinimumSize(480, 300);
        // Declares that painting covers every pixel, so Qt skips erasing the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        chart_.paint(p, size());
        // The rubber band is drawn over the chart only while a left-button drag is open.
        if (band_) {
            p.setPen(QPen(QColor(60, 60, 60), 1, Qt::DashLine));
            p.setBrush(QColor(100, 140, 220, 40));
            p.drawRect(band_->normalized());
        }
    }
    void wheelEvent(QWheelEvent* e) override {
        // One wheel notch is 120 units, so one notch gives a factor of 0.85^1 = 0.85 and one notch
        // the other way 0.85^-1 ≈ 1.18, centred on the mouse.
        chart_.zoom(std::pow(0.85, e->angleDelta().y() / 120.0), e->position(), size());
        moveCursor(e->position());
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Only the left button opens a band, but last_ is set for every button so a right or
        // middle drag pans from this point.
        if (e->button() == Qt::LeftButton)
            band_ = QRectF(e->position(), e->position());
        last_ = e->position();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // While a band is open, moves only stretch it; they neither pan nor move the cursor.
        if (band_) {
            band_->setBottomRight(e->position());
            update();
            return;
        }
        // Pans by the offset since the previous event, then moves the reference point, so the
        // chart follows the mouse step by step.
        if (e->buttons() & (Qt::RightButton | Qt::MiddleButton)) {
            chart_.pan(e->position() - last_, size());
            last_ = e->position();
        }
        moveCursor(e->position());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The band goes to zoomTo as dragged, which may be in any direction; only painting
        // normalises it.
        if (band_ && e->button() == Qt::LeftButton) {
            chart_.zoomTo(*band_, size());
            band_.reset();
            moveCursor(e->position());
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        chart_.reset();
        moveCursor(e->position());
    }
    void leaveEvent(QEvent*) override {
        // Leaving the widget clears the cursor, so the label and the chart drop the readout.
        chart_.setCursor(std::nullopt, size());
        cursorMoved_();
        update();
    }

private:
    // Each interaction ends here: the chart takes the point, the callback updates the window's
    // cursor label, and a repaint follows.
    void moveCursor(QPointF at) {
        chart_.setCursor(at, size());
        cursorMoved_();
        update();
    }

    AnalysisChart& chart_;
    std::function<void()> cursorMoved_;
    std::optional<QRectF> band_;
    QPointF last_;
};

} // namespace

// The tools row holds the series checkboxes, a stretch and three buttons. The canvas takes all
// spare height, above the cursor and hint bar. Texts are set in refresh.
AnalysisWindow::AnalysisWindow(MainSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("AnalysisWindow"));
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    seriesRow_ = new QHBoxLayout;
    tools->addLayout(seriesRow_);
    tools->addStretch();
    reset_ = new QPushButton(this);
    png_ = new QPushButton(this);
    svg_ = new QPushButton(this);
    for (QPushButton* b : {reset_, png_, svg_})
        tools->addWidget(b);
    layout->addLayout(tools);
    cursor_ = new QLabel(this);
    cursor_->setObjectName(QStringLiteral("cursor"));
    canvas_ = new Canvas(
        chart_, [this] { cursor_->setText(chart_.cursorText()); }, this);
    layout->addWidget(canvas_, 1);
    auto* bottom = new QHBoxLayout;
    hint_ = new QLabel(this);
    bottom->addWidget(cursor_);
    bottom->addStretch();
    bottom->addWidget(hint_);
    layout->addLayout(bottom);
    resize(1000, 620);

    connect(reset_, &QPushButton::clicked, this, [this] {
        chart_.reset();
        canvas_->update();
    });
    connect(png_, &QPushButton::clicked, this, [this] { exportAs(QStringLiteral("png")); });
    connect(svg_, &QPushButton::clicked, this, [this] { exportAs(QStringLiteral("svg")); });
    // Hidden windows ignore session changes; showEvent catches up on the next showing.
    connect(&session_, &MainSession::viewChanged, this, [this] {
        if (isVisible())
            refresh();
    });
}

void AnalysisWindow::showEvent(QShowEvent* event) {
    // Refreshes before the base show, so the first frame already has current texts and data.
    refresh();
    QDialog::showEvent(event);
}

void AnalysisWindow::refresh() {
    setWindowTitle(session_.text(Txt::Analise1));
    reset_->setText(session_.text(Txt::AnalysisReset));
    png_->setText(session_.text(Txt::AnalysisExportPng));
    svg_->setText(session_.text(Txt::AnalysisExportSvg));
    hint_->setText(session_.text(Txt::AnalysisHint));
    chart_.setWords({session_.text(Txt::AnalysisRecord), session_.text(Txt::AnalysisTime),
                     session_.text(Txt::AnalysisMeasurement), session_.text(Txt::StatsLower),
                     session_.text(Txt::StatsUpper)});
    chart_.setDecimalSeparator(session_.regional().decimalSeparator);
    // New records start from the full view; new limits keep the zoom.
    if (session_.records().revision() != shownRevision_) {
        // shownRevision_ starts at ~0, so the first refresh takes this branch for any other
        // revision.
        shownRevision_ = session_.records().revision();
        chart_.setData(session_.recordView(), session_.limits());
        // New data may bring a different series list, so the checkboxes are rebuilt to match it.
        rebuildSeriesBoxes();
    } else {
        chart_.setLimits(session_.limits());
    }
    cursor_->setText(chart_.cursorText());
    canvas_->update();
}

void AnalysisWindow::rebuildSeriesBoxes() {
    // Deleting the boxes also takes them out of seriesRow_.
    qDeleteAll(seriesBoxes_);
    seriesBoxes_.clear();
    const QList<AnalysisChart::Series>& series = chart_.series();
    for (int i = 0; i < series.size(); ++i) {
        auto* box = new QCheckBox(QStringLiteral("%1 %2")
                                      .arg(session_.text(Txt::AnalysisMeasurement))
                                      .arg(series[i].measurement),
                                  this);
        box->setChecked(series[i].visible);
        // Each box's text takes its series colour so it matches that series on the chart.
        box->setStyleSheet(QStringLiteral("color: %1").arg(series[i].colour.name()));
        // Captures the index i, which stays valid because the boxes are rebuilt whenever setData
        // replaces the series.
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
            chart_.setVisible(i, on);
            cursor_->setText(chart_.cursorText());
            canvas_->update();
        });
        seriesRow_->addWidget(box);
        seriesBoxes_ << box;
    }
}

bool AnalysisWindow::exportTo(const QString& path) {
    QString error;
    // Saves at the canvas's current pixel size, so the file matches what is on screen.
    if (chart_.save(path, canvas_->size(), &error))
        return true;
    // The message carries the path and the chart's error text; the caller only sees false.
    session_.prompt().message(session_.text(Txt::ChartPictureCannotWrite).arg(path, error));
    return false;
}

void AnalysisWindow::exportAs(const QString& suffix) {
    // Filter as in "PNG (*.png)", with that default suffix and "analysis.png" as the suggested
    // name.
    const QString path = FileDialogs::askSaveFile(
        this, {}, {suffix.toUpper() + QStringLiteral(" (*.") + suffix + u')'}, suffix,
        QStringLiteral("analysis.") + suffix);
    // An empty path is taken as no choice, and nothing is written.
    if (!path.isEmpty())
        exportTo(path);
}
