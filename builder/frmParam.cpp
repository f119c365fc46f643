// SPDX-License-Identifier: MIT
// The configuration window: builds its tabs and controls at their designed places, lets its
// logic read and write them by name, and forwards every event to that logic.
#include "builder/frmParam.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabWidget>
#include <QTimer>
#include <QWebEngineView>
#include <cmath>
#include <type_traits>
#include <utility>

#include "builder/PickList.h"
#include "common/Twips.h"
#include "common/platform/qt/DevicePixels.h"
#include "common/platform/qt/QtBrowser.h"
#include "common/platform/qt/QtPictures.h"
#include "common/platform/qt/QtText.h"

// The window's icon is compiled into this library; a static library registers it itself.
static void InitBuilderResources() {
    Q_INIT_RESOURCE(builder);
}

namespace vistela {
namespace {

// Designed sizes and places are in twips (1440 an inch).
constexpr int kClientWidth = 10410;
constexpr int kClientHeight = 7860;
constexpr int kTabCount = 3;
constexpr double kFontPoints = 8;

// The test pane shows the engine's error page and follows no clicked link or form; it loads a
// typed address as a browser's address bar does.
constexpr PanePolicy kTestPanePolicy{
    .showErrorPage = true, .refuseLinkClicks = true, .completeAddress = true};

// A button whose caption wraps onto more lines when it does not fit on one.
class CaptionButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                             palette(), isEnabled(), caption, QPalette::ButtonText);
    }
};

// A check box whose caption wraps within its width, box and caption centred vertically; a click
// anywhere on it toggles it.
class CaptionCheckBox final : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        QStyleOptionButton box = option;
        box.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);

        QRect area = rect();
        area.setLeft(box.rect.right() + 1 +
                     style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this));
        constexpr int kFlags =
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
        painter.drawItemText(area, kFlags, palette(), isEnabled(), option.text,
                             QPalette::WindowText);
        if (hasFocus() && !option.text.isEmpty()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect =
                fontMetrics().boundingRect(area, kFlags, option.text).adjusted(-1, 0, 1, 0);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
};

// The tab control, which tells where its pages will be before it is shown.
class TabControl final : public QTabWidget {
public:
    using QTabWidget::QTabWidget;

    // The top-left corner of the page area, as the tab control lays out its pages.
    QPoint PageOrigin() const {
        ensurePolished();
        QStyleOptionTabWidgetFrame option;
        initStyleOption(&option);
        return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).topLeft();
    }
};

// The picture of a file as a preview shows it: of the images of an icon file the 32×32 one,
// else the first. Null when the file cannot be read as a picture.
QImage ReadPreview(const QString& path) {
    const std::vector<QImage> images = ReadImages(path);
    for (const QImage& image : images) {
        if (image.size() == QSize(32, 32)) return image;
    }
    return images.empty() ? QImage() : images.front();
}

}  // namespace

frmParam::frmParam(ConfigContext context, Dialogs& dialogs, Launcher& launcher, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmParam"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Vistela"));
    InitBuilderResources();
    setWindowIcon(ReadIcon(QStringLiteral(":/icons/VistelaConfig.ico")));
    dpi_ = ScaleOf(ScreenOf(nullptr)).dpi;  // the primary screen's, where the window opens
    // The places are fixed in twips, sized for captions in an 8-point font.
    QFont captions = font();
    captions.setPointSizeF(kFontPoints);
    setFont(captions);
    BuildControls();

    language_ = context.language;
    testPane_ = new QtBrowser(WebBrowser1_, kTestPanePolicy, this);
    logic_ = std::make_unique<ConfigWindow>(ConfigPorts{*this, *testPane_, dialogs, launcher},
                                            std::move(context));
    ConnectEvents();
    logic_->Load();
}

frmParam::~frmParam() {
    // The pane outlives the logic by a moment: it must deliver nothing more to it.
    testPane_->SetListener(nullptr);
    testPane_->AttachDocument(nullptr);
    logic_.reset();
}

void frmParam::Open(const std::string& infoUrl) {
    logic_->Open(infoUrl);
}

int frmParam::ToPixels(double twips) const {
    return TwipsToPixels(twips, dpi_);
}

int frmParam::ToTwips(int pixels) const {
    return static_cast<int>(std::lround(PixelsToTwips(pixels, dpi_)));
}

template <typename T>
T* frmParam::Add(const char* name, QWidget* parent, int left, int top, int width, int height) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    const QPoint origin = parent == this ? QPoint() : tabOrigin_;
    widget->setGeometry(ToPixels(left) + origin.x(), ToPixels(top) + origin.y(), ToPixels(width),
                        ToPixels(height));
    if constexpr (std::is_same_v<T, QLabel>) {
        widget->setTextFormat(Qt::PlainText);
        widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget->setWordWrap(true);
    }
    controls_[name] = Control{widget, origin};
    return widget;
}

void frmParam::BuildControls() {
    setFixedSize(ToPixels(kClientWidth), ToPixels(kClientHeight));

    SSTab1_ = Add<TabControl>("SSTab1", this, 120, 120, 10125, 7095);
    QWidget* pages[kTabCount];
    for (int tab = 0; tab < kTabCount; ++tab) {
        pages[tab] = new QWidget;
        pages[tab]->setObjectName(QStringLiteral("SSTab1Page%1").arg(tab));
        SSTab1_->addTab(pages[tab], QString());
    }
    // The places of the controls on a tab count from the tab control's top-left corner, tab
    // row included; its pages start below the tab row and inside its frame.
    tabOrigin_ = -static_cast<TabControl*>(SSTab1_)->PageOrigin();

    BuildConfigTab(pages[0]);
    BuildCreateTab(pages[1]);
    BuildProTab(pages[2]);
    Add<CaptionButton>("cmdUndo", this, 8520, 7320, 1695, 375);
}

void frmParam::BuildConfigTab(QWidget* page) {
    auto* lblSample = Add<QLabel>("lblSample", page, 240, 480, 1815, 255);
    cmbSample_ = Add<PickList>("cmbSample", page, 2160, 480, 2295, 315);
    cmbSample_->addItems(
        {QStringLiteral("Infos Meteo"), QStringLiteral("Info Bourse"), QStringLiteral("Le Monde")});
    cmbSample_->setCurrentIndex(-1);
    lblSample->setBuddy(cmbSample_);

    // The period line: both labels take the width of their text at load, on one line.
    auto* lblEvery0 = Add<QLabel>("lblEvery0", page, 4560, 720, 2970, 195);
    lblEvery0->setWordWrap(false);
    auto* cmbDelai = Add<PickList>("cmbDelai", page, 6480, 675, 855, 315);
    cmbDelai->addItems(
        {QStringLiteral("5"), QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("60")});
    cmbDelai->setCurrentIndex(-1);
    lblEvery0->setBuddy(cmbDelai);
    Add<QLabel>("lblEvery1", page, 7440, 720, 660, 195)->setWordWrap(false);

    auto* lblName = Add<QLabel>("lblName", page, 240, 840, 1815, 255);
    auto* txtName = Add<QLineEdit>("txtName", page, 2160, 840, 2295, 285);
    txtName->setMaxLength(15);
    txtName->setText(QStringLiteral("MyVistela"));
    lblName->setBuddy(txtName);

    auto* lblWeb = Add<QLabel>("lblWeb", page, 240, 1200, 1695, 255);
    auto* txtWebPage = Add<QLineEdit>("txtWebPage", page, 2160, 1200, 6255, 285);
    lblWeb->setBuddy(txtWebPage);
    Add<CaptionButton>("cmdTestWebPage", page, 8640, 1170, 1215, 330);

    Add<QLabel>("lblIcon", page, 240, 1560, 1695, 255);
    Add<QLabel>("lblIconPath", page, 2160, 1560, 6255, 285);
    Add<CaptionButton>("cmdBrowse", page, 8640, 1530, 1215, 330);
    // The preview shows its picture at its natural size, from its top-left corner.
    Add<QLabel>("Image1", page, 360, 1800, 1095, 975)->setWordWrap(false);

    WebBrowser1_ = Add<QWebEngineView>("WebBrowser1", page, 2160, 2040, 7575, 4350);
    Add<QLabel>("lblInfo1", page, 120, 2760, 1935, 3615);

    // Below the test pane: the part to watch (picked in the pane after a test, or typed) and
    // the text to ignore.
    auto* lblWatch = Add<QLabel>("lblWatch", page, 240, 6480, 1815, 255);
    auto* txtWatch = Add<QLineEdit>("txtWatch", page, 2160, 6480, 3255, 285);
    lblWatch->setBuddy(txtWatch);
    auto* lblIgnore = Add<QLabel>("lblIgnore", page, 5520, 6480, 1095, 255);
    auto* txtIgnore = Add<QLineEdit>("txtIgnore", page, 6660, 6480, 3075, 285);
    lblIgnore->setBuddy(txtIgnore);
}

void frmParam::BuildCreateTab(QWidget* page) {
    Add<QLabel>("lblInfoFree", page, 360, 720, 2895, 375);
    Add<QLabel>("lblProgramFiles", page, 360, 1080, 9495, 375);
    Add<QListWidget>("lstProgr", page, 360, 1600, 5895, 1230);
    Add<CaptionButton>("cmdSelfMake", page, 6840, 1560, 2415, 495);
    Add<QLabel>("lblDest", page, 7080, 2280, 2175, 255);
    Add<QLabel>("lblFolder", page, 6360, 2505, 3615, 285);
    Add<QLabel>("lblSystemFiles", page, 360, 2880, 8655, 255)->hide();
    Add<QListWidget>("lstSyst", page, 360, 3160, 5895, 1425)->hide();
    Add<CaptionCheckBox>("chkAddSyst", page, 7680, 3240, 2380, 1335);
    Add<CaptionButton>("cmdShowFiles", page, 7680, 4440, 1935, 375)->hide();

    // A line of two pixels from 360, 4860 to 9960, 4860.
    auto* line = Add<QFrame>("Line1", page, 360, 4860, 9600, 0);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(2);
    line->setGeometry(line->x(), line->y() - 1, line->width(), 2);

    Add<QLabel>("lblInstall", page, 360, 5040, 8655, 495);
    Add<QListWidget>("lstInstall", page, 360, 5520, 3855, 1035);
    Add<CaptionButton>("cmdPayInstall", page, 4440, 5520, 2775, 495);
    Add<CaptionButton>("cmdMailInstall", page, 4440, 6075, 2775, 495);
    Add<QLabel>("lblInfo0", page, 7320, 5520, 2655, 1095);
}

void frmParam::BuildProTab(QWidget* page) {
    Add<QLabel>("lblPro", page, 600, 840, 9015, 1815);
    Add<QLabel>("lblStep0", page, 2040, 2760, 2775, 375)->setText(QStringLiteral("1"));
    Add<QLabel>("lblStep1", page, 5040, 2760, 2775, 375)->setText(QStringLiteral("2"));
    Add<CaptionButton>("cmdPayPro", page, 2040, 3195, 2775, 855);
    Add<CaptionButton>("cmdMailPro", page, 5040, 3195, 2775, 855);
    Add<QLabel>("lblInfo2", page, 2040, 4560, 5835, 2160);
}

void frmParam::ConnectEvents() {
    const auto onClick = [this](const char* name, auto handler) {
        auto* button = static_cast<QAbstractButton*>(controls_.at(name).widget);
        connect(button, &QAbstractButton::clicked, this, handler);
    };
    ConfigWindow& logic = *logic_;
    onClick("cmdBrowse", [&logic] { logic.BrowseClicked(); });
    onClick("cmdTestWebPage", [&logic] { logic.TestClicked(); });
    onClick("cmdUndo", [&logic] { logic.UndoClicked(); });
    onClick("cmdShowFiles", [&logic] { logic.ShowFiles(); });
    onClick("cmdSelfMake", [&logic] { logic.SelfMake(); });
    onClick("cmdMailInstall", [&logic] { logic.SendOrderMail(1); });
    onClick("cmdMailPro", [&logic] { logic.SendOrderMail(2); });
    onClick("cmdPayInstall", [&logic] { logic.PayClicked(1); });
    onClick("cmdPayPro", [&logic] { logic.PayClicked(2); });

    // A choice of the user, not a change made by the program.
    connect(cmbSample_, &QComboBox::activated, this, [&logic] { logic.SampleClicked(); });
    auto* chkAddSyst = static_cast<QCheckBox*>(controls_.at("chkAddSyst").widget);
    connect(chkAddSyst, &QCheckBox::stateChanged, this, [&logic] { logic.AddSystClicked(); });

    // After a test, the part to watch is picked in the pane: its script reports the choice,
    // read a few times a second while a page is shown.
    pickPoll_ = new QTimer(this);
    pickPoll_->setInterval(250);
    connect(pickPoll_, &QTimer::timeout, this, &frmParam::ReadPick);
    connect(WebBrowser1_, &QWebEngineView::loadStarted, pickPoll_, &QTimer::stop);
    connect(WebBrowser1_, &QWebEngineView::loadFinished, this, &frmParam::StartPicking);
    connect(static_cast<QLineEdit*>(controls_.at("txtWatch").widget), &QLineEdit::editingFinished,
            this, &frmParam::ShowTypedPart);

    // The logic learns the tab shown before; it may switch tabs again from within.
    shownTab_ = SSTab1_->currentIndex();
    connect(SSTab1_, &QTabWidget::currentChanged, this, [this](int index) {
        const int previous = shownTab_;
        shownTab_ = index;
        logic_->TabSwitched(previous);
    });
}

const frmParam::Control* frmParam::Find(const std::string& name) const {
    const auto found = controls_.find(name);
    if (found == controls_.end()) {
        qWarning("frmParam: no control named %s", name.c_str());
        return nullptr;
    }
    return &found->second;
}

std::string frmParam::Text(const std::string& control) const {
    const Control* c = Find(control);
    if (c == nullptr) return {};
    QWidget* w = c->widget;
    if (auto* label = qobject_cast<QLabel*>(w)) return FromQt(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return FromQt(button->text());
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return FromQt(edit->text());
    if (auto* combo = qobject_cast<QComboBox*>(w)) return FromQt(combo->currentText());
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        return list->currentItem() ? FromQt(list->currentItem()->text()) : std::string();
    }
    return {};
}

void frmParam::SetText(const std::string& control, const std::string& text) {
    const Control* c = Find(control);
    if (c == nullptr) return;
    QWidget* w = c->widget;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(ToQt(text));
        // A note longer than its designed height grows downwards rather than losing lines.
        if (label->wordWrap()) {
            label->ensurePolished();
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height()) label->resize(label->width(), needed);
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(ToQt(text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(ToQt(text));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // A pick list without typing shows one of its items: the one of that text.
        const int index = combo->findText(ToQt(text), Qt::MatchExactly);
        if (index >= 0) combo->setCurrentIndex(index);
    }
}

std::string frmParam::Tag(const std::string& control) const {
    const Control* c = Find(control);
    return c ? FromQt(c->widget->property("tag").toString()) : std::string();
}

void frmParam::SetTag(const std::string& control, const std::string& tag) {
    if (const Control* c = Find(control)) c->widget->setProperty("tag", ToQt(tag));
}

void frmParam::SetVisible(const std::string& control, bool visible) {
    if (const Control* c = Find(control)) c->widget->setVisible(visible);
}

bool frmParam::IsVisible(const std::string& control) const {
    // The control's own flag, whether or not its window or tab is shown now.
    const Control* c = Find(control);
    return c != nullptr && !c->widget->isHidden();
}

std::vector<std::string> frmParam::Items(const std::string& control) const {
    std::vector<std::string> items;
    const Control* c = Find(control);
    if (c == nullptr) return items;
    if (auto* combo = qobject_cast<QComboBox*>(c->widget)) {
        for (int i = 0; i < combo->count(); ++i) items.push_back(FromQt(combo->itemText(i)));
    } else if (auto* list = qobject_cast<QListWidget*>(c->widget)) {
        for (int i = 0; i < list->count(); ++i) items.push_back(FromQt(list->item(i)->text()));
    }
    return items;
}

void frmParam::SetItems(const std::string& control, const std::vector<std::string>& items) {
    const Control* c = Find(control);
    if (c == nullptr) return;
    QStringList texts;
    for (const std::string& item : items) texts << ToQt(item);
    if (auto* combo = qobject_cast<QComboBox*>(c->widget)) {
        combo->clear();
        combo->addItems(texts);
        combo->setCurrentIndex(-1);  // new items, none chosen yet
    } else if (auto* list = qobject_cast<QListWidget*>(c->widget)) {
        list->clear();
        list->addItems(texts);
    }
}

int frmParam::SelectedIndex(const std::string& control) const {
    const Control* c = Find(control);
    if (c == nullptr) return -1;
    if (auto* combo = qobject_cast<QComboBox*>(c->widget)) return combo->currentIndex();
    if (auto* list = qobject_cast<QListWidget*>(c->widget)) return list->currentRow();
    return -1;
}

void frmParam::SetSelectedIndex(const std::string& control, int index) {
    const Control* c = Find(control);
    if (c == nullptr) return;
    if (auto* combo = qobject_cast<QComboBox*>(c->widget)) {
        combo->setCurrentIndex(index);
    } else if (auto* list = qobject_cast<QListWidget*>(c->widget)) {
        list->setCurrentRow(index);
    }
}

int frmParam::CheckValue(const std::string& control) const {
    const Control* c = Find(control);
    const auto* box = c ? qobject_cast<QCheckBox*>(c->widget) : nullptr;
    if (box == nullptr) return 0;
    switch (box->checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        case Qt::Unchecked:
            break;
    }
    return 0;
}

int frmParam::Left(const std::string& control) const {
    const Control* c = Find(control);
    return c ? ToTwips(c->widget->x() - c->origin.x()) : 0;
}

void frmParam::SetLeft(const std::string& control, int twips) {
    if (const Control* c = Find(control)) {
        c->widget->move(ToPixels(twips) + c->origin.x(), c->widget->y());
    }
}

int frmParam::Width(const std::string& control) const {
    const Control* c = Find(control);
    return c ? ToTwips(c->widget->width()) : 0;
}

void frmParam::FitWidthToText(const std::string& control) {
    const Control* c = Find(control);
    auto* label = c ? qobject_cast<QLabel*>(c->widget) : nullptr;
    if (label == nullptr) return;
    label->ensurePolished();
    label->resize(label->fontMetrics().horizontalAdvance(label->text()), label->height());
}

void frmParam::SetTabCaption(int tab, const std::string& caption) {
    SSTab1_->setTabText(tab, ToQt(caption));
}

int frmParam::ShownTab() const {
    return SSTab1_->currentIndex();
}

void frmParam::ShowTab(int tab) {
    SSTab1_->setCurrentIndex(tab);
}

bool frmParam::ShowPicture(const std::string& path) {
    if (path.empty()) return false;
    const QImage image = ReadPreview(ToQt(path));
    if (image.isNull()) return false;
    auto* preview = static_cast<QLabel*>(controls_.at("Image1").widget);
    preview->setPixmap(QPixmap::fromImage(image));
    preview->resize(image.size());
    return true;
}

void frmParam::CloseWindow() {
    close();
}

void frmParam::closeEvent(QCloseEvent* event) {
    logic_->Closing();
    event->accept();
}

void frmParam::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) logic_->Activate();
}

void frmParam::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Platforms without window activation (offscreen) still refresh the preview once.
    if (!shownOnce_) {
        shownOnce_ = true;
        logic_->Activate();
    }
}

}  // namespace vistela
