/*
 * Runs a dialog that previews a text colour, a background colour and a stationery picture, then
 * hands them to the target. The constructor builds the two tabs and the sample, then fills them
 * from the stationery list and the target's present look, which needs every control to exist.
 * Sliders and the file list touch only the sample. Apply passes the choices to the target without
 * writing anything; Done writes them and then applies them too. Cancel only calls reject, with no
 * step that takes back an earlier Apply.
 */
#include "frm_schedule_config.h"

#include "platform/ansi_qt.h"
#include "platform/launch.h"
#include "platform/services.h"
#include "platform/window_services.h"
#include "widgets/dialog_keys.h"
#include "widgets/pictures.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kd {

namespace {

// One index from 0 to 5 serves these names, sliders_ and swatches_: text red, green, blue, then
// background red, green, blue. i % 3 is the colour part and i < 3 means text, so a change of order
// here must be made in every use.
constexpr const char* kSliderNames[] = {"SliderTred", "SliderTgreen", "SliderTblue",
                                        "SliderBred", "SliderBgreen", "SliderBblue"};
constexpr const char* kSwatchNames[] = {"SwatchTred", "SwatchTgreen", "SwatchTblue",
                                        "SwatchBred", "SwatchBgreen", "SwatchBblue"};
constexpr const char* kComponentNames[] = {"red", "green", "blue"};

// A heading bar over a group of controls.
QLabel* headingBar(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, QColor(46, 74, 122));
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setContentsMargins(2, 2, 2, 2);
    return l;
}

// The picture of the "new stationery on the web" button: a globe before a
// sheet of paper.
QIcon webStationeryPicture() {
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 130, 90), 2));
    p.setBrush(QColor(253, 246, 227));
    p.drawRect(QRectF(26, 6, 32, 42));
    p.setPen(QPen(QColor(170, 190, 220), 1.5));
    for (int y = 16; y < 46; y += 6)
        p.drawLine(QPointF(30, y), QPointF(54, y));
    pictures::PaintGlobe(p, QRectF(4, 22, 38, 38));
    QPainterPath land;
    land.moveTo(12, 34);
    land.cubicTo(18, 28, 24, 32, 22, 38);
    land.cubicTo(20, 44, 14, 42, 12, 34);
    p.fillPath(land, QColor(90, 170, 80));
    return QIcon(pm);
}

// Colours the widget through its palette's Window role and turns on auto-fill, without which Qt
// would not paint that role for a child widget. The rest of the palette is kept.
void fill(QWidget* w, const QColor& c) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

} // namespace

// The order matters: buildStationeryTab, buildColorsTab and buildSample create the controls that
// fillFileList and takeNoteLook write to. The slider and list signals are connected before the
// sample exists, which works because no value or selection changes until all three are built. The
// target is used again by Apply and Done, so it must outlive the dialog.
frmScheduleConfig::frmScheduleConfig(ScheduleLookTarget& target,
                                     std::filesystem::path programFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      target_(target), folder_(std::move(programFolder)) {
    setObjectName(QStringLiteral("frmScheduleConfig"));
    setWindowTitle(QStringLiteral("Schedule & Tasks Configuration"));
    setAccessibleName(windowTitle());
    setModal(false);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    tabs_->setAccessibleName(QStringLiteral("Configuration pages"));
    tabs_->addTab(buildStationeryTab(), QStringLiteral("Stationery  "));
    tabs_->addTab(buildColorsTab(), QStringLiteral("Colors  "));

    auto* top = new QHBoxLayout;
    top->addWidget(tabs_, 3);
    top->addWidget(buildSample(), 2);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("cmdApply"));
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("cmdDone"));
    for (QPushButton* b : {cancel, apply, done}) {
        b->setAccessibleName(b->text());
        b->setAutoDefault(false);
        b->setMinimumWidth(TwipsToPixels(1095, this));
    }
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    BindDialogKeys(this, done, cancel);
    connect(apply, &QPushButton::clicked, this, &frmScheduleConfig::doApply);
    connect(done, &QPushButton::clicked, this, &frmScheduleConfig::doDone);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    buttons->addWidget(done);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);

    fillFileList();
    takeNoteLook();
    // Sized last, once the sample label has the note's font, since that font goes into the size
    // hint. expandedTo takes the larger of hint and minimum for width and height separately.
    setFixedSize(
        sizeHint().expandedTo(QSize(TwipsToPixels(7800, this), TwipsToPixels(4200, this))));
}

// Shows the dialog without blocking and returns it at once. It deletes itself when closed, so the
// caller must not use the pointer after that. It is centred on the owner's screen, or on the
// primary screen if there is no owner; the constructor has already fixed its size, so rect() is
// final before show().
frmScheduleConfig* frmScheduleConfig::Open(ScheduleLookTarget& target,
                                           const std::filesystem::path& programFolder,
                                           QWidget* owner) {
    auto* dlg = new frmScheduleConfig(target, programFolder, owner);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    if (QScreen* s = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
        dlg->move(s->availableGeometry().center() - dlg->rect().center());
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
    return dlg;
}

QWidget* frmScheduleConfig::buildStationeryTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabStationery"));
    auto* v = new QVBoxLayout(page);
    v->addWidget(headingBar(QStringLiteral("Available Stationery"), page));

    files_ = new QListWidget(page);
    files_->setObjectName(QStringLiteral("File1"));
    files_->setAccessibleName(QStringLiteral("Available Stationery"));
    files_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(files_, &QListWidget::itemSelectionChanged, this, &frmScheduleConfig::fileChosen);
    v->addWidget(files_, 1);

    useStationery_ = new QCheckBox(QStringLiteral("Use Stationery"), page);
    useStationery_->setObjectName(QStringLiteral("Check2"));
    useStationery_->setAccessibleName(useStationery_->text());
    auto* explain =
        new QLabel(QStringLiteral("Check this box if you want the selected stationery to "
                                  "be used as opposed to a solid background color"),
                   page);
    explain->setWordWrap(true);
    useStationery_->setToolTip(explain->text());

    web_ = new QToolButton(page);
    web_->setObjectName(QStringLiteral("Command2"));
    web_->setToolTip(QStringLiteral("Check for new Stationery libraries at our Web Site"));
    web_->setAccessibleName(web_->toolTip());
    web_->setIcon(webStationeryPicture());
    web_->setIconSize(QSize(32, 32));
    web_->setAutoRaise(false);
    connect(web_, &QToolButton::clicked, this, [this] { OpenOnlineHelp(this); });

    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->addWidget(useStationery_);
    texts->addWidget(explain);
    row->addLayout(texts, 1);
    row->addWidget(web_, 0, Qt::AlignTop);
    v->addLayout(row);
    return page;
}

QWidget* frmScheduleConfig::buildColorsTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabColors"));
    auto* grid = new QGridLayout(page);
    // Rows are counted apart from i because the headings take rows too: text heading 0, text
    // sliders 1 to 3, background heading 4, its sliders 5 to 7. Row 8 is then left to take the
    // spare height.
    int row = 0;
    for (int i = 0; i < 6; ++i) {
        if (i == 0 || i == 3) {
            grid->addWidget(headingBar(i == 0 ? QStringLiteral("  Text Color")
                                              : QStringLiteral("  Background Color"),
                                       page),
                            row++, 0, 1, 3);
        }
        const QString part = QString::fromLatin1(kComponentNames[i % 3]);
        const QString what = i < 3 ? QStringLiteral("Text") : QStringLiteral("Background");
        auto* label = new QLabel(part.left(1).toUpper() + part.mid(1), page);
        auto* slider = new QSlider(Qt::Horizontal, page);
        slider->setObjectName(QString::fromLatin1(kSliderNames[i]));
        slider->setAccessibleName(what + QLatin1Char(' ') + part);
        slider->setRange(0, 255);
        slider->setPageStep(16);
        auto* swatch = new QLabel(page);
        swatch->setObjectName(QString::fromLatin1(kSwatchNames[i]));
        swatch->setAccessibleName(what + QLatin1Char(' ') + part + QStringLiteral(" alone"));
        swatch->setFixedSize(TwipsToPixels(360, this), TwipsToPixels(240, this));
        swatch->setFrameShape(QFrame::Box);
        label->setBuddy(slider);
        sliders_[static_cast<std::size_t>(i)] = slider;
        swatches_[static_cast<std::size_t>(i)] = swatch;
        connect(slider, &QSlider::valueChanged, this, [this, i] { sliderMoved(i); });
        grid->addWidget(label, row, 0);
        grid->addWidget(slider, row, 1);
        grid->addWidget(swatch, row, 2);
        ++row;
    }
    grid->setRowStretch(row, 1);
    return page;
}

// Makes two samples: the text label inside a frame that carries the background colour, and a list
// that shows text colour, background and stationery together. The label paints no background of
// its own, so the frame's colour shows behind it.
QWidget* frmScheduleConfig::buildSample() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(headingBar(QStringLiteral("  Sample"), box));

    backBox_ = new QFrame(box);
    backBox_->setObjectName(QStringLiteral("lblBackcolor"));
    backBox_->setAccessibleName(QStringLiteral("Sample background"));
    backBox_->setFrameShape(QFrame::Box);
    backBox_->setMinimumHeight(TwipsToPixels(1100, this));
    text_ =
        new QLabel(QStringLiteral("This is what the text will look like on the To-Do text fields "
                                  "and the Notes field."),
                   backBox_);
    text_->setObjectName(QStringLiteral("lblText"));
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* inner = new QVBoxLayout(backBox_);
    inner->addWidget(text_);
    v->addWidget(backBox_);

    v->addWidget(headingBar(QStringLiteral("  Stationery "), box));
    sample_ = new QListWidget(box);
    sample_->setObjectName(QStringLiteral("picSample"));
    sample_->setAccessibleName(QStringLiteral("Stationery sample"));
    sample_->setSelectionMode(QAbstractItemView::NoSelection);
    sample_->setFocusPolicy(Qt::NoFocus);
    sample_->addItems({QString(), QStringLiteral("  This is what your Schedule"),
                       QStringLiteral("  will look like.")});
    sample_->setMinimumHeight(TwipsToPixels(1200, this));
    v->addWidget(sample_, 1);
    return box;
}

void frmScheduleConfig::fillFileList() {
    files_->clear();
    for (const std::string& name : ListStationery(folder_)) {
        auto* item = new QListWidgetItem(toQString(name), files_);
        // The caption is converted for display; the name's own bytes are kept here, so loading and
        // saving use exactly what ListStationery returned.
        item->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }
    // Starts with nothing chosen. Until a file is picked selectedStationery() is empty, and Apply
    // with the box ticked changes the colours but leaves the picture alone.
    files_->clearSelection();
    files_->setCurrentItem(nullptr);
    useStationery_->setChecked(true);
}

void frmScheduleConfig::takeNoteLook() {
    const NoteLook look = target_.currentNoteLook();
    QFont f(look.fontName);
    // Qt accepts only point sizes above zero; otherwise the font's default size stays.
    if (look.pointSize > 0) f.setPointSizeF(look.pointSize);
    f.setBold(look.bold);
    text_->setFont(f);
    sample_->setFont(f);
    const QColor colours[] = {look.text, look.background};
    for (int part = 0; part < 2; ++part) {
        const QColor c = colours[part];
        const int values[] = {c.red(), c.green(), c.blue()};
        for (int k = 0; k < 3; ++k) {
            // Background green is part 1 and k 1, so its index is 1 * 3 + 1 = 4.
            QSlider* s = sliders_[static_cast<std::size_t>(part * 3 + k)];
            // Unblocked, setValue would run sliderMoved while other sliders still hold their old
            // values.
            const QSignalBlocker quiet(s);
            s->setValue(values[k]);
        }
    }
    for (int i = 0; i < 6; ++i)
        updateSwatch(i);
    // With the signals blocked, no colour has reached the samples yet. sliderMoved repaints the
    // whole text or background half, so one call for each is enough.
    sliderMoved(Tred);
    sliderMoved(Bred);
}

QColor frmScheduleConfig::sampleText() const {
    return QColor(sliders_[Tred]->value(), sliders_[Tgreen]->value(), sliders_[Tblue]->value());
}

QColor frmScheduleConfig::sampleBackground() const {
    return QColor(sliders_[Bred]->value(), sliders_[Bgreen]->value(), sliders_[Bblue]->value());
}

// Shows one component with the other two at zero: which = 4 at value 200 gives k = 1 and the
// colour (0, 200, 0).
void frmScheduleConfig::updateSwatch(int which) {
    const int v = sliders_[static_cast<std::size_t>(which)]->value();
    const int k = which % 3;
    fill(swatches_[static_cast<std::size_t>(which)],
         QColor(k == 0 ? v : 0, k == 1 ? v : 0, k == 2 ? v : 0));
}

// Repaints the half the slider belongs to. An index below Bred is text; the rest are background.
// The list takes both colours in one call, so the one that did not change is read back from the
// list itself and passed in again.
void frmScheduleConfig::sliderMoved(int which) {
    updateSwatch(which);
    if (which < Bred) {
        const QColor c = sampleText();
        QPalette pal = text_->palette();
        pal.setColor(QPalette::WindowText, c);
        text_->setPalette(pal);
        SetLookColours(sample_, LookBackground(sample_), c);
    } else {
        const QColor c = sampleBackground();
        fill(backBox_, c);
        SetLookColours(sample_, c, LookText(sample_));
    }
}

// Returns the bytes stored by fillFileList, or an empty string when nothing is selected. Single
// selection makes the first item the only one.
std::string frmScheduleConfig::selectedStationery() const {
    const QList<QListWidgetItem*> sel = files_->selectedItems();
    if (sel.isEmpty()) return {};
    return sel.first()->data(Qt::UserRole).toByteArray().toStdString();
}

void frmScheduleConfig::fileChosen() {
    const std::string name = selectedStationery();
    // An empty choice, or a picture that does not load, leaves the sample as it was. The preview
    // is shown whether or not Use Stationery is ticked.
    if (name.empty()) return;
    const QPixmap pic = LoadStationery(folder_, name);
    if (!pic.isNull()) SetBackgroundPicture(sample_, pic);
}

// With the box ticked, the target gets a new picture only if a file is chosen and loads; otherwise
// none is passed. Unticked, a null pixmap is passed in its place. The colours are passed in every
// case, after the picture.
void frmScheduleConfig::doApply() {
    if (useStationery_->isChecked()) {
        const std::string name = selectedStationery();
        if (!name.empty()) {
            const QPixmap pic = LoadStationery(folder_, name);
            if (!pic.isNull()) target_.setDayListPicture(pic);
        }
    } else {
        target_.setDayListPicture(QPixmap());
    }
    target_.setScheduleColours(sampleBackground(), sampleText());
}

void frmScheduleConfig::doDone() {
    // Both writes are made before either result is looked at, so a failed switch does not stop the
    // colours from being written.
    const Status a = WriteStationerySwitch(folder_, useStationery_->isChecked());
    const Status b = WriteLookFromDialog(folder_, ToRgb(sampleText()), ToRgb(sampleBackground()),
                                         selectedStationery());
    doApply();
    // Without a message service the dialog still stays open, only with nothing said.
    if (!a || !b) {
        // The look is on screen but not kept; the dialog stays so it can be tried again.
        if (services().messages)
            services().messages->ok(this, QStringLiteral("Unable to save the colors and stationery "
                                                         "settings."));
        return;
    }
    accept();
}

} // namespace kd
