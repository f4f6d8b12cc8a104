/*
 * Implements the popup's child widgets: a name line edit with a regular expression validator, a 4
 * × 4 colour grid, a 4 × 4 picture grid and a file-picker button. Each chooser finds the popup as
 * its parent widget through a qobject_cast and writes straight into the popup's props on a mouse
 * release, so it writes nothing while its parent is not a ColorChannelSettingsDialog. Both grids
 * map a release to a cell through the shared cellAt, with cell 0 top left and then row by row. The
 * picture choosers store the channel's icon through SettingsStore at once, while the colour is
 * stored only when the popup commits.
 */
#include "uielements/kit/ColorChannelChoosers.h"

#include "common/AppTextTable.h"
#include "settings/ChannelSettings.h"
#include "settings/SettingsStore.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/kit/ColorChannelSettingsDialog.h"
#include "uielements/kit/FileDialogs.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

const QString CheckPicture = QStringLiteral(":/resources/check.png");
const QString CustomIconKey = QStringLiteral("ColorIconFileChoser::Custom Icon...");

// Null when the parent is not the popup; every caller checks for that.
ColorChannelSettingsDialog *popupOf(const QWidget *chooser)
{
    return qobject_cast<ColorChannelSettingsDialog *>(chooser->parentWidget());
}

// The cell index (column + 4 x row) of a release; -1 outside the widget. A release in the
// last pixels of a size that is not a multiple of 4 belongs to the last column or row.
int cellAt(const QPoint &point, const QSize &size)
{
    const int columnWidth = size.width() / 4;
    const int rowHeight = size.height() / 4;
    // A widget under 4 pixels in either direction gives a zero cell size, and the check returns -1
    // before any division by it.
    if (columnWidth <= 0 || rowHeight <= 0 || !QRect(QPoint(0, 0), size).contains(point))
        return -1;
    // Example for a 50 × 50 widget: the column width is 12, so x = 49 gives 49 / 12 = 4, which is
    // clamped to column 3.
    const int column = std::clamp(point.x() / columnWidth, 0, 3);
    const int row = std::clamp(point.y() / rowHeight, 0, 3);
    return column + 4 * row;
}

} // namespace

// ColorNameInput

const QString ColorNameInput::NamePattern = QStringLiteral("^([^\\s/\\\\]+)[^/\\\\]*");

ColorNameInput::ColorNameInput(QWidget *parent)
    : QLineEdit(parent)
    , m_validator(new QRegularExpressionValidator(QRegularExpression(NamePattern)))
{
    kit::registerColorSet();
    // This first call uses the default colours. The popup changes the text colour and calls
    // applyPalette again.
    applyPalette();
    setFrame(false);
    QFont font = this->font();
    font.setPixelSize(props.fontSize);
    setFont(font);
    setMaxLength(MaxNameLength);
    setValidator(m_validator);
}

ColorNameInput::~ColorNameInput()
{
    // The validator is detached before it is deleted, so the line edit no longer refers to it.
    setValidator(nullptr);
    delete m_validator;
}

void ColorNameInput::applyPalette()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, props.baseColors.inactive);
    colours.setColor(QPalette::Text, props.textColors.regular);
    colours.setColor(QPalette::Highlight, props.lightColors.regular);
    colours.setColor(QPalette::HighlightedText, props.lightContrastColors.regular);
    setPalette(colours);
}

bool ColorNameInput::acceptsName(const QString &text) const
{
    // validate takes a non-const string and may change it, so it works on a copy, and position
    // exists only to satisfy the API. Only a full Acceptable match counts; a partial match is
    // refused.
    QString candidate = text;
    int position = 0;
    // The length is checked here because the text may come from anywhere, not only from typing
    // into the field.
    return text.size() <= MaxNameLength
        && m_validator->validate(candidate, position) == QValidator::Acceptable;
}

// ColorChoser

std::array<QColor, 16> ColorChoserProperties::standardPalette()
{
    return Palette::Swatches;
}

ColorChoser::ColorChoser()
{
    kit::registerColorSet();
    props.choseIcon = QPixmap(CheckPicture);
}

int ColorChoser::indexOf(const QColor &color) const
{
    // Colours are compared exactly, and the first match wins, so a colour listed twice returns its
    // lower index.
    for (int i = 0; i < int(props.palette.size()); ++i)
        if (props.palette[i] == color)
            return i;
    return -1;
}

int ColorChoser::cellAt(const QPoint &point, const QSize &size)
{
    // The :: qualifier calls the namespace function rather than this member again.
    return ::cellAt(point, size);
}

void ColorChoser::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    kit::fillBackground(painter, this, props);
    const float g = props.gridSize;
    // Example: width 150 with gridSize 3 gives (150 − 9) × 0.25 = 35.25, truncated to 35, so the
    // cells start at x = 0, 38, 76 and 114. cellAt splits the widget into plain quarters, so a
    // release on a gap selects a neighbouring cell.
    const int cw = int((float(width()) - 3 * g) * 0.25f);
    const int ch = int((float(height()) - 3 * g) * 0.25f);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            kit::fillRounded(painter,
                             QRect(int(float(cw + g) * float(i)), int(float(ch + g) * float(j)), cw, ch), 0,
                             props.palette[i + 4 * j]);
    const ColorChannelSettingsDialog *popup = popupOf(this);
    // The check mark is drawn only when the parent is the popup and its colour is one of the 16.
    const int current = popup ? indexOf(popup->props.color) : -1;
    if (current < 0)
        return;
    const int column = current % 4, row = current / 4;
    // The mark is a square with the side of the cell's height, centred across the cell by the
    // offset (cw − ch) / 2.
    const QRect mark(int(float(cw + g) * float(column) + float(cw - ch) / 2), int(float(ch + g) * float(row)),
                     ch, ch);
    kit::drawPicture(painter, this, props.choseIcon, mark, 0.7f, props.lightColors.regular);
}

void ColorChoser::mouseReleaseEvent(QMouseEvent *event)
{
    // The release is accepted first, so even a release that is ignored here does not reach the
    // popup.
    event->accept();
    const int index = cellAt(event->position().toPoint(), size());
    ColorChannelSettingsDialog *popup = popupOf(this);
    if (index < 0 || !popup)
        return;
    // Only the popup's colour changes here; it is stored when the popup commits.
    popup->props.color = props.palette[index];
    update();
}

// ColorIconChoser

const std::array<int, 16> ColorIconChoser::IconNumbers = {
    ChannelIcon::Antenna, ChannelIcon::Cube,   ChannelIcon::Discord,  ChannelIcon::ChannelMic,
    ChannelIcon::Dots,    ChannelIcon::Hdmi,   ChannelIcon::Joystick, ChannelIcon::Monitor,
    ChannelIcon::Phones,  ChannelIcon::Reset,  ChannelIcon::Samples,  ChannelIcon::Settings,
    ChannelIcon::Spotify, ChannelIcon::TeslaY, ChannelIcon::Usb,      ChannelIcon::Web,
};

int ColorIconChoser::iconNumberOf(int index)
{
    // Any index outside 0 to 15 falls back to the USB picture.
    return index >= 0 && index < int(IconNumbers.size()) ? IconNumbers[index] : ChannelIcon::Usb;
}

ColorIconChoser::ColorIconChoser()
{
    kit::registerColorSet();
    // Cell i shows the resource picture for IconNumbers[i], so the click handler can map a cell
    // back to its number.
    for (int i = 0; i < int(IconNumbers.size()); ++i)
        props.icons[i] = QPixmap(ChannelIcon::resourcePath(IconNumbers[i]));
}

void ColorIconChoser::findCurrent()
{
    ColorChannelSettingsDialog *popup = popupOf(this);
    if (!popup)
        return;
    int found = -1;
    if (!popup->props.icon.isNull()) {
        // The pictures are compared as images, pixel by pixel, because separately loaded pixmaps
        // with the same content are not identical objects.
        const QImage current = popup->props.icon.toImage();
        for (int i = 0; i < int(props.icons.size()); ++i) {
            if (!props.icons[i].isNull() && props.icons[i].toImage() == current) {
                found = i;
                break;
            }
        }
    }
    // A repaint is needed when a match appears or disappears, or when the match moves to another
    // cell. Without a match, the old row and column stay stored but are not drawn.
    const bool changed = (found >= 0) != m_hasCurrent
        || (found >= 0 && (selectedRow != found / 4 || selectedColumn != found % 4));
    m_hasCurrent = found >= 0;
    if (m_hasCurrent) {
        selectedRow = found / 4;
        selectedColumn = found % 4;
        // A grid picture replaces any custom file, so the custom path is cleared, and the popup
        // repaints only when there was a path to clear.
        if (!popup->props.selectedIcon.isEmpty()) {
            popup->props.selectedIcon.clear();
            popup->update();
        }
    }
    if (changed)
        update();
}

void ColorIconChoser::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    kit::fillBackground(painter, this, props);
    const int g = props.gridSize;
    // Integer layout. Example: width 130 with gridSize 10 gives (130 − 30) / 4 = 25, so the cells
    // start at x = 35 × i.
    const int cw = (width() - 3 * g) / 4;
    const int ch = (height() - 3 * g) / 4;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            const QRect cell((cw + g) * i, (ch + g) * j, cw, ch);
            kit::fillRounded(painter, cell, 0, props.baseColors.regular);
            const QPixmap &picture = props.icons[i + 4 * j];
            if (!picture.isNull())
                kit::drawPicture(painter, this, picture, cell, 0.6f, props.lightColors.regular);
        }
    }
    if (!m_hasCurrent)
        return;
    // The frame is a one-pixel cosmetic rectangle set 2 pixels inside the selected cell.
    const QPoint corner(selectedColumn * (g + cw) + 2, selectedRow * (g + ch) + 2);
    painter.setPen(QPen(props.lightColors.regular, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(corner, corner + QPoint(cw - 5, ch - 5)));
}

void ColorIconChoser::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const int index = cellAt(event->position().toPoint(), size());
    if (index < 0)
        return;
    // A click selects its cell even when the popup is absent.
    selectedRow = index / 4;
    selectedColumn = index % 4;
    m_hasCurrent = true;
    if (ColorChannelSettingsDialog *popup = popupOf(this)) {
        popup->props.icon = props.icons[index];
        popup->props.selectedIcon.clear();
        // The icon number is stored at once under the popup's current name, before any rename in
        // commit.
        SettingsStore::setChannelIconId(popup->props.name, iconNumberOf(index));
        popup->update();
    }
    update();
}

// ColorIconFileChoser

const QString ColorIconFileChoser::Filter = QStringLiteral("Icons (*.png *.ico)");

ColorIconFileChoser::ColorIconFileChoser()
{
    kit::registerColorSet();
    // Registers the default caption under its text key.
    AppTextTable::add(CustomIconKey, QStringLiteral("Custom Icon..."));
}

void ColorIconFileChoser::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    kit::fillBackground(painter, this, props);
    kit::fillRounded(painter, rect(), props.radius, props.baseColors.inactive);
    PaintText caption(AppTextTable::text(CustomIconKey));
    caption.rect = rect();
    caption.color = props.textColors.regular;
    caption.bold = true;
    caption.pixelSize = 10;
    caption.alignment = Qt::AlignCenter;
    caption.draw(painter, true);
}

void ColorIconFileChoser::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The file dialog can run events while it is open, and this guard shows whether the widget was
    // destroyed meanwhile.
    const QPointer<ColorIconFileChoser> self(this);
    // Set before the dialog opens, so the popup's leaveEvent does not close the popup while the
    // pointer is on the dialog.
    m_choosing = true;
    const QString path = FileDialogs::existingFile({this, QString(), QString(), Filter});
    // After destruction, the code returns without touching any member.
    if (!self)
        return;
    m_choosing = false;
    ColorChannelSettingsDialog *popup = popupOf(this);
    if (!popup)
        return;
    // An empty path (the dialog was cancelled) leaves the icon and the path unchanged.
    if (!path.isEmpty()) {
        popup->setIcon(SettingsStore::channelIcon(ChannelIcon::Custom, path));
        // The path is set after setIcon, so it stays even when findCurrent matched the file's
        // picture to a grid cell and cleared the path.
        popup->props.selectedIcon = path;
        SettingsStore::setChannelCustomIcon(popup->props.name, path);
        popup->update();
    }
    // The pointer left for the file dialog while the popup ignored it: it closes now when the
    // pointer has not come back.
    popup->commitIfPointerOutside();
}
