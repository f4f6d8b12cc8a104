/*
 * Builds the presets dialog widget: it styles the buttons, turns each text button's click into a
 * ButtonClick message on the dialog's own bus, lays the panel out from the widget's size and
 * paints the shaded backdrop, panel, title and separator. The constructor attaches both nodes to
 * the bus before the stored preset names are posted at its end, so the lists fill while the dialog
 * is still hidden. The rectangles that resizeEvent computes are what paintEvent draws into. Every
 * message and question reuses the one colour dialog, which is kept covering the whole widget.
 */
#include "uielements/mixer/AppPresetsDialog.h"

#include "settings/SettingsStore.h"
#include "uielements/PaintPrimitives.h"

#include <QFontMetrics>
#include <QPainter>

const QString AppPresetsDialog::FactoryKind = QStringLiteral("factory");
const QString AppPresetsDialog::UserKind = QStringLiteral("user");
// postStoredNames picks the kind by name alone: a stored preset whose name is in this list is
// listed as factory, and any other as user.
const QStringList AppPresetsDialog::FactoryPresetNames{QStringLiteral("Default"), QStringLiteral("Stravon")};
// These labels are also the keys that button() searches and that the click handler compares
// against RecallLabel, so changing one changes the ButtonClick payload that the nodes receive.
const QString AppPresetsDialog::CreateNewLabel = QStringLiteral("Create New...");
const QString AppPresetsDialog::RecallLabel = QStringLiteral("Recall");
const QString AppPresetsDialog::ReplaceLabel = QStringLiteral("Replace");
const QString AppPresetsDialog::RenameLabel = QStringLiteral("Rename");
const QString AppPresetsDialog::DeleteLabel = QStringLiteral("Delete");
const QString AppPresetsDialog::ExportSelectedLabel = QStringLiteral("Export Selected...");
const QString AppPresetsDialog::ExportAllLabel = QStringLiteral("Export All...");
const QString AppPresetsDialog::ImportLabel = QStringLiteral("Import...");

namespace {

const QString Title = QStringLiteral("Presets");

// Grey is used for the Ok and Cancel buttons, and red for a question's action button and the
// Delete label.
const ColorSet GreyButtonColors = ColorStyle::light();
const ColorSet RedButtonColors = ColorStyle::red();
const QColor SeparatorColor = Palette::Grey51;
constexpr int SeparatorHeight = 2;
constexpr int SeparatorRadius = 2;
constexpr int BoxPixmapHeight = 40;

// Clears the icon so only the label is drawn. All text buttons share the same base colours and
// differ only in text colour, which is red for Delete.
void styleTextButton(ColorButton &button, const QString &label, const ColorSet &textColors)
{
    button.props.label = label;
    button.props.icon = QPixmap();
    button.props.textSize = 15;
    button.props.baseColors = ColorSet(Palette::Grey105, Palette::Grey51, Palette::Grey39);
    button.props.textColors = textColors;
    button.props.align = Qt::AlignCenter;
}

} // namespace

// AppPresetsDialog

AppPresetsDialog::AppPresetsDialog(QWidget *parent)
    : QWidget(parent)
    , list(this)
    , createNewButton(this)
    , closeButton(this)
    , recallButton(this)
    , replaceButton(this)
    , renameButton(this)
    , deleteButton(this)
    , exportSelectedButton(this)
    , exportAllButton(this)
    , importButton(this)
    , colorDialog(nullptr)
{
    // Both nodes join the bus here, before postStoredNames at the end of the constructor posts the
    // first AddToList messages.
    mBus::attach(&m_gui, m_bus);
    mBus::attach(&m_logic, m_bus);
    kit::registerColorSet();
    const ColorSet dark = ColorStyle::uniform(Palette::Grey34);
    createNewButton.props.label = CreateNewLabel;
    createNewButton.props.icon = QPixmap(QStringLiteral(":/resources/add.png"));
    createNewButton.props.iconAlign = Qt::AlignLeft;
    createNewButton.props.baseColors = dark;
    createNewButton.props.textColors = ColorStyle::bright();
    createNewButton.props.textSize = 15;
    createNewButton.props.underscored = true;
    createNewButton.props.bold = false;

    closeButton.props.icon = QPixmap(QStringLiteral(":/resources/cross.png"));
    closeButton.props.iconAlign = Qt::AlignLeft;
    closeButton.props.baseColors = dark;
    closeButton.props.align = Qt::AlignCenter;

    const ColorSet lightText = ColorStyle::bright();
    styleTextButton(recallButton, RecallLabel, lightText);
    styleTextButton(replaceButton, ReplaceLabel, lightText);
    styleTextButton(renameButton, RenameLabel, lightText);
    styleTextButton(deleteButton, DeleteLabel, RedButtonColors);
    styleTextButton(exportSelectedButton, ExportSelectedLabel, lightText);
    styleTextButton(exportAllButton, ExportAllLabel, lightText);
    styleTextButton(importButton, ImportLabel, lightText);

    // The close cross only hides the widget and posts nothing on the bus.
    connect(&closeButton, &ColorButton::clicked, this, &QWidget::hide);
    // A single handler serves all eight text buttons. The nodes tell the clicks apart by the label
    // carried in the message, not by the button.
    for (ColorButton *textButton : {&createNewButton, &recallButton, &replaceButton, &renameButton,
                                    &deleteButton, &exportSelectedButton, &exportAllButton, &importButton}) {
        connect(textButton, &ColorButton::clicked, this, [this, textButton] {
            // post can run local event loops during which the dialog, and the button with it, may
            // be destroyed. That is why the label is copied first and self is checked after post
            // before anything of the dialog is touched.
            const QPointer<AppPresetsDialog> self(this);
            const QString label = textButton->props.label;
            post(PresetsCommand::ButtonClick, label);
            // After a recall (or its Cancel) the setup screen shows the stored layout again.
            if (self && label == RecallLabel && setupLogic) {
                setupLogic->refreshDevices();
                setupLogic->loadFromSettings();
            }
            // Runs after every click while the dialog lives, which drops the wait cursor a
            // confirmed Recall left once the setup screen has reloaded. Resetting an empty pointer
            // does nothing.
            if (self)
                m_recallCursor.reset();
        });
    }

    // The colour dialog starts with no parent and becomes a hidden child overlay here. Its
    // geometry is reset to the whole widget whenever a box is prepared and on every resize.
    colorDialog.setParent(this);
    colorDialog.hide();
    postStoredNames();
    hide();
}

AppPresetsDialog::~AppPresetsDialog()
{
    // Rows are children of the list; the nodes see a null dialog from now on.
}

// Posts one AddToList per stored name, then updates the buttons so their active flags match the
// freshly filled lists.
void AppPresetsDialog::postStoredNames()
{
    for (const QString &name : SettingsStore::mixerPresetNames())
        post(PresetsCommand::AddToList, FactoryPresetNames.contains(name) ? FactoryKind : UserKind, name);
    gui().updateButtons();
}

// Rows are hidden at once so they vanish before deleteLater runs. Both pointer lists are cleared
// so no stale pointer survives, and the list is relaid out before it is refilled.
void AppPresetsDialog::reloadList()
{
    for (QList<AppPresetListItem *> *items : {&list.factoryItems, &list.userItems}) {
        for (AppPresetListItem *item : std::as_const(*items)) {
            item->hide();
            item->deleteLater();
        }
        items->clear();
    }
    list.relayout();
    postStoredNames();
}

void AppPresetsDialog::exec()
{
    raise();
    show();
}

ColorButton *AppPresetsDialog::button(const QString &label)
{
    for (ColorButton *textButton : {&createNewButton, &recallButton, &replaceButton, &renameButton,
                                    &deleteButton, &exportSelectedButton, &exportAllButton, &importButton})
        if (textButton->props.label == label)
            return textButton;
    return nullptr;
}

// Clicks are ignored while the inline editor runs. The selection is toggled before posting, so the
// message carries the new state, and item is checked afterwards because handling the message may
// delete it.
void AppPresetsDialog::onItemClicked(AppPresetListItem *item, const QString &kind)
{
    if (gui().busy)
        return;
    const QPointer<AppPresetListItem> alive(item);
    item->selected = !item->selected;
    post(PresetsCommand::SelectPreset, kind, item->name(), item->selected);
    if (alive)
        item->update();
}

void AppPresetsDialog::prepareMessage(const QString &text)
{
    colorDialog.clear();
    colorDialog.setPixmap(QPixmap(QStringLiteral(":/resources/warning.png")));
    colorDialog.setPixmapHeight(BoxPixmapHeight);
    colorDialog.setText(text);
    colorDialog.addButton(QStringLiteral("Ok"), GreyButtonColors);
    colorDialog.setGeometry(rect());
}

// Cancel is added first and the action second, so the action is button number 2, which runQuestion
// tests.
void AppPresetsDialog::prepareQuestion(const QString &text, const QString &action)
{
    colorDialog.clear();
    colorDialog.setPixmap(QPixmap(QStringLiteral(":/resources/warning.png")));
    colorDialog.setPixmapHeight(BoxPixmapHeight);
    colorDialog.setText(text);
    colorDialog.addButton(QStringLiteral("Cancel"), GreyButtonColors);
    colorDialog.addButton(action, RedButtonColors);
    colorDialog.setGeometry(rect());
}

void AppPresetsDialog::runMessage(const QString &text)
{
    prepareMessage(text);
    colorDialog.exec();
}

bool AppPresetsDialog::runQuestion(const QString &text, const QString &action)
{
    prepareQuestion(text, action);
    // Cancel, or any other way of closing the box, makes this false.
    return colorDialog.exec() == 2;
}

// For example, with an 80-pixel label, textSize 15 and a border of 2, the width is 80 + 15 + 6 + 1
// = 102, which beats the 100 minimum.
int AppPresetsDialog::createNewWidth() const
{
    // 100 pixels, or wider when the label would not fit in the system font: the button draws
    // its label at the size whose line height fills textSize, beside the picture.
    const ColorButtonProperties &button = createNewButton.props;
    QFont font = createNewButton.font();
    font.setBold(button.bold);
    font.setUnderline(button.underscored);
    const int labelWidth
        = QFontMetrics(fitFontPixelSize(font, button.textSize)).horizontalAdvance(button.label);
    // textSize also stands for the picture's width beside the label.
    return std::max(100, labelWidth + button.textSize + 3 * button.border + 1);
}

// The panel is centred at the factor sizes. A 1000 by 600 widget gives a 700 by 420 panel at (150,
// 90), a 520-pixel-wide list starting at x 160, and a button column at x 690 that ends one gap
// inside the panel's right edge.
void AppPresetsDialog::resizeEvent(QResizeEvent *)
{
    const QRect d = rect();
    const int panelWidth = int(float(d.width()) * panelWidthFactor);
    const int panelHeight = int(float(d.height()) * panelHeightFactor);
    m_panelRect = QRect(d.left() + (d.width() - panelWidth) / 2, d.top() + (d.height() - panelHeight) / 2,
                        panelWidth, panelHeight);
    const QRect &p = m_panelRect;
    m_createNewRect = QRect(p.left() + gap, p.top() + gap, createNewWidth(), 20);
    // QRect::right() is left + width - 1, so the + 1 makes the 20-pixel cross end exactly one gap
    // inside the panel's edge.
    m_closeRect = QRect(p.right() - gap - 20 + 1, p.top() + gap, 20, 20);
    m_titleRect = QRect(m_createNewRect.right() + 1 + gap, p.top() + gap,
                        m_closeRect.left() - m_createNewRect.right() - 1 - 2 * gap, 20);
    // The list's height leaves room for three gaps and the 20-pixel top row.
    m_listRect = QRect(p.left() + gap, m_createNewRect.bottom() + 1 + gap, p.width() - 3 * gap - buttonWidth,
                       p.height() - 3 * gap - 20);

    int y = m_listRect.top();
    const int x = m_listRect.right() + 1 + gap;
    // Five buttons are stacked one buttonHeight plus one gap apart, followed by the separator,
    // Export All and Import.
    for (QRect *area : {&m_recallRect, &m_replaceRect, &m_renameRect, &m_deleteRect, &m_exportSelectedRect}) {
        *area = QRect(x, y, buttonWidth, buttonHeight);
        y += buttonHeight + gap;
    }
    m_separatorRect = QRect(x, y, buttonWidth, SeparatorHeight);
    y += SeparatorHeight + gap;
    m_exportAllRect = QRect(x, y, buttonWidth, buttonHeight);
    y += buttonHeight + gap;
    m_importRect = QRect(x, y, buttonWidth, buttonHeight);

    createNewButton.setGeometry(m_createNewRect);
    closeButton.setGeometry(m_closeRect);
    list.setGeometry(m_listRect);
    recallButton.setGeometry(m_recallRect);
    replaceButton.setGeometry(m_replaceRect);
    renameButton.setGeometry(m_renameRect);
    deleteButton.setGeometry(m_deleteRect);
    exportSelectedButton.setGeometry(m_exportSelectedRect);
    exportAllButton.setGeometry(m_exportAllRect);
    importButton.setGeometry(m_importRect);
    colorDialog.setGeometry(rect());
}

// A half-transparent black layer over the whole widget shades the screen beneath. The panel is
// drawn over it in the faded base colour, then the title, then the separator between Export
// Selected and Export All.
void AppPresetsDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    kit::fillBackground(painter, this, props);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintRoundedRect shade;
    shade.rect = rect();
    shade.brush = QBrush(Palette::withAlpha(Palette::Black, 128), Qt::SolidPattern);
    shade.draw(painter);

    PaintRoundedRect panel;
    panel.rect = m_panelRect;
    panel.radius = gap;
    panel.brush = QBrush(props.baseColors.faded, Qt::SolidPattern);
    panel.draw(painter);

    PaintText title(Title);
    title.rect = m_titleRect;
    title.alignment = Qt::AlignCenter;
    title.color = props.textColors.regular;
    title.fitPixelSize = true;
    title.draw(painter, true);

    PaintRoundedRect separator;
    separator.rect = m_separatorRect;
    separator.radius = SeparatorRadius;
    separator.brush = QBrush(SeparatorColor, Qt::SolidPattern);
    separator.draw(painter);
}
