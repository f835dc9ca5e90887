/*
 * Shows a ChartController as a modal dialog whose widgets sit at absolute positions on a teal
 * client area of fixed size. Each user action goes through act, which runs the controller call
 * under the session's guard and then render. Render copies the controller's view state and picture
 * into the widgets. The rendering_ flag stops the selection signals raised by render itself from
 * returning to the controller as user choices. Escape does nothing, and a close request is ignored
 * while the controller is open; the window ends only through "Fechar".
 */
#include "ChartWindow.h"
#include "chart/ChartPicture.h"

#include "DesignWidgets.h"
#include "ReportPreviewDialog.h"
#include "report/ChartReport.h"
#include "session/MainSession.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace {

const QColor kTeal(0, 128, 128);
const QColor kYellow(255, 255, 0);
const QColor kBlue(0, 0, 255);

// A yellow, left-aligned caption label at a fixed place in the client area.
QLabel* caption(QWidget* parent, const char* name, QRect geometry) {
    auto* l = DesignWidgets::make<QLabel>(parent, name, geometry);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kYellow);
    l->setPalette(p);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

} // namespace

ChartWindow::ChartWindow(MainSession& session, QWidget* parent)
    : QDialog(parent), session_(session), controller_(session.chartSource()) {
    setObjectName(QStringLiteral("TForm2"));
    // A title bar without any button: the window is left through "Fechar" only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFont(DesignWidgets::font(true));
    // Widgets must exist before their signals are connected, and the first render fills them from
    // the controller's state.
    build();
    connectActions();
    render();
}

ChartWindow::~ChartWindow() = default;

void ChartWindow::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The dialog takes the size of the menu plus the fixed client area and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    menu_ = new QMenuBar(this);
    menu_->setObjectName(QStringLiteral("MainMenu1"));
    Print1_ = new QAction(this);
    Print1_->setObjectName(QStringLiteral("Print1"));
    menu_->addAction(Print1_);
    // As the layout's menu bar it sits above the client area instead of inside it.
    layout->setMenuBar(menu_);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    // Children below use absolute coordinates within this area.
    client_->setFixedSize(kClientWidth, kClientHeight);
    client_->setAutoFillBackground(true);
    QPalette teal = client_->palette();
    teal.setColor(QPalette::Window, kTeal);
    client_->setPalette(teal);
    layout->addWidget(client_);

    // Shows the chart picture at the painter's fixed size.
    Image1_ = DesignWidgets::make<QLabel>(client_, "Image1",
                                          {8, 20, ChartPainter::kWidth, ChartPainter::kHeight});
    Image1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The measurement list stands to the right of the surface.
    Label4_ = caption(client_, "Label4", {664, 20, 136, 18});
    ListBox1_ = DesignWidgets::make<QListWidget>(client_, "ListBox1", {664, 40, 134, 334});
    ListBox1_->setSelectionMode(QAbstractItemView::SingleSelection);
    Label4_->setBuddy(ListBox1_);
    Button2_Sel_Med_ =
        DesignWidgets::make<QPushButton>(client_, "Button2_Sel_Med", {664, 382, 134, 30});

    // Under the surface, left to right: start record, final record, last record, then the
    // two buttons.
    Label1_ = caption(client_, "Label1", {8, 422, 120, 18});
    ComboBox1_ = DesignWidgets::make<QComboBox>(client_, "ComboBox1", {8, 442, 120, 24});
    // Editable so a start record can be typed; NoInsert keeps typed text out of the item list,
    // which only render fills.
    ComboBox1_->setEditable(true);
    ComboBox1_->setInsertPolicy(QComboBox::NoInsert);
    Label1_->setBuddy(ComboBox1_);

    Label3_ = caption(client_, "Label3", {144, 422, 110, 18});
    Edit1_ = DesignWidgets::make<QLineEdit>(client_, "Edit1", {144, 443, 100, 22});
    Label3_->setBuddy(Edit1_);

    Label2_ = caption(client_, "Label2", {262, 422, 110, 18});
    // Label2 alone gets a filled blue background behind its yellow text.
    Label2_->setAutoFillBackground(true);
    QPalette blue = Label2_->palette();
    blue.setColor(QPalette::Window, kBlue);
    Label2_->setPalette(blue);
    Edit2_ = DesignWidgets::make<QLineEdit>(client_, "Edit2", {262, 443, 100, 22});
    Label2_->setBuddy(Edit2_);
    for (QLineEdit* e : {Edit1_, Edit2_}) {
        // Both record fields are display-only.
        DesignWidgets::setReadOnly(e, true);
        e->setAlignment(Qt::AlignCenter);
    }

    // Between the record fields and the buttons: why a typed start was refused.
    StartHint_ = caption(client_, "StartHint", {372, 420, 142, 50});
    StartHint_->setWordWrap(true);
    StartHint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Button1_ = DesignWidgets::make<QPushButton>(client_, "Button1", {520, 438, 134, 30});
    Button2_Fechar_ =
        DesignWidgets::make<QPushButton>(client_, "Button2_Fechar", {664, 438, 134, 30});
    // No button turns default through focus, so Enter finishing a typed start does not also press
    // one.
    for (QPushButton* b : {Button1_, Button2_Sel_Med_, Button2_Fechar_})
        b->setAutoDefault(false);
}

// Every controller call comes through here, so each one runs under the session's guard and is
// followed by a render.
void ChartWindow::act(const std::function<void()>& action) {
    session_.guarded(action);
    render();
}

void ChartWindow::connectActions() {
    // Mouse clicks and moves with the keys both select a measurement; the list getting the
    // focus marks an entry as current without selecting it, which is no choice.
    connect(ListBox1_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = ListBox1_->selectedItems();
        // Selection changes made by render, and an emptied selection, are not user choices and are
        // dropped.
        if (rendering_ || selected.isEmpty())
            return;
        const int row = ListBox1_->row(selected.first());
        act([this, row] { controller_.ListBox1Click(row); });
    });
    // itemClicked also covers a click on the entry that is already selected, which raises no
    // selection change.
    connect(ListBox1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        act([this, item] { controller_.ListBox1Click(ListBox1_->row(item)); });
    });
    connect(Button2_Sel_Med_, &QPushButton::clicked, this,
            [this] { act([this] { controller_.Button2_Sel_MedClick(); }); });
    // A start picked from the list; typed text is taken when it is confirmed or left.
    connect(ComboBox1_, &QComboBox::activated, this, [this](int index) {
        // activated comes from user picks only; render's own index changes are skipped as well.
        if (!rendering_)
            act([this, index] { controller_.ComboBox1Change(index); });
    });
    connect(ComboBox1_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Text equal to what the controller last showed is no edit, for example focus leaving the
        // box untouched, so nothing is sent.
        if (rendering_ || ComboBox1_->currentText() == controller_.view().ComboBox1Text)
            return;
        // Copied before act, because the render inside act rewrites the edit text.
        const QString typed = ComboBox1_->currentText();
        act([this, typed] { controller_.ComboBox1Typed(typed); });
    });
    connect(Button1_, &QPushButton::clicked, this,
            [this] { act([this] { controller_.Button1Click(); }); });
    // "Imprimir": the chart report in the print preview. The picture is written to
    // "imagraf.bmp" before every preparation of the pages and read back from there, so the
    // report shows the chart as last drawn; when it cannot be written the user has been told
    // and no report opens.
    connect(Print1_, &QAction::triggered, this, [this] {
        // The first call tells whether the picture could be written; on false no preview opens.
        bool written = false;
        act([this, &written] { written = controller_.Print1Click(); });
        if (!written)
            return;
        ReportPreviewDialog preview(
            [this](QPagedPaintDevice& device) {
                bool ok = false;
                act([this, &ok] { ok = controller_.Print1Click(); });
                return ChartReport::print(device, ok ? QImage(ChartPicture::path()) : QImage());
            },
            ReportPreviewDialog::textsFor(session_.controls().UiLanguage), this);
        preview.exec();
    });
    connect(Button2_Fechar_, &QPushButton::clicked, this, [this] {
        // The controller decides; the dialog ends only when it reports itself closed.
        act([this] { controller_.Button2_FecharClick(); });
        if (!controller_.isOpen())
            QDialog::done(QDialog::Accepted);
    });
}

void ChartWindow::render() {
    // Raised for the whole copy, so signals caused by the widget setters are not taken as user
    // actions.
    rendering_ = true;
    const ChartViewState& v = controller_.view();

    setWindowTitle(v.caption);
    Print1_->setText(v.Print1.caption);
    Print1_->setEnabled(v.Print1.enabled);
    // The picture is converted again on every render.
    Image1_->setPixmap(QPixmap::fromImage(controller_.picture()));

    Label1_->setText(v.Label1);
    Label2_->setText(v.Label2);
    Label3_->setText(v.Label3);
    Label4_->setText(v.Label4);

    QStringList shown;
    for (int i = 0; i < ListBox1_->count(); ++i)
        shown << ListBox1_->item(i)->text();
    // Rebuilt only when the texts differ, so an unchanged list keeps its selection and scroll
    // position.
    if (shown != v.ListBox1) {
        ListBox1_->clear();
        ListBox1_->addItems(v.ListBox1);
    }
    // A negative index clears both the selection and the current row, so no entry looks chosen.
    if (v.ListBox1Index < 0) {
        ListBox1_->clearSelection();
        ListBox1_->setCurrentRow(-1);
    } else if (ListBox1_->currentRow() != v.ListBox1Index) {
        // Set only on a change, to avoid raising needless selection signals.
        ListBox1_->setCurrentRow(v.ListBox1Index);
    }

    QStringList listed;
    for (int i = 0; i < ComboBox1_->count(); ++i)
        listed << ComboBox1_->itemText(i);
    // Rebuilt only on a change, like the list, since clear would also reset the index and edit
    // text.
    if (listed != v.ComboBox1Items) {
        ComboBox1_->clear();
        ComboBox1_->addItems(v.ComboBox1Items);
    }
    // The edit text is set after the index, so a typed start that matches no item still shows.
    ComboBox1_->setCurrentIndex(v.ComboBox1Index);
    ComboBox1_->setEditText(v.ComboBox1Text);
    ComboBox1_->setEnabled(v.ComboBox1Enabled);
    StartHint_->setText(v.StartHint);

    Edit1_->setText(v.Edit1.text);
    Edit1_->setEnabled(v.Edit1.enabled);
    Edit2_->setText(v.Edit2.text);
    Edit2_->setEnabled(v.Edit2.enabled);

    // Each button takes its caption and enabled flag from the matching view entry.
    for (const auto& [button, state] :
         {std::pair{Button1_, &v.Button1}, std::pair{Button2_Sel_Med_, &v.Button2_Sel_Med},
          std::pair{Button2_Fechar_, &v.Button2_Fechar}}) {
        button->setText(state->caption);
        button->setEnabled(state->enabled);
    }
    rendering_ = false;
}

void ChartWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Coming back from being minimised is no new showing.
    if (event->spontaneous())
        return;
    // The controller starts over on each real showing, then the window is centred.
    act([this] { controller_.FormShow(); });
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Centres on the screen's available area, using the size after that render.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// Empty: Escape and any other reject request leave the window open.
void ChartWindow::reject() {}

// Any close request, including one from the window system, is refused while the controller is
// open.
void ChartWindow::closeEvent(QCloseEvent* event) {
    // Only "Fechar" closes the window.
    if (controller_.isOpen())
        event->ignore();
    else
        QDialog::closeEvent(event);
}
