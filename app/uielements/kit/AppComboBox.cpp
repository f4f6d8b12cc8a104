/*
 * Holds the box's items, each owned by m_items, and shows them through a ColorMenu button. Every
 * change rebuilds the whole popup: one entry per item, each entry's click going to pick with that
 * item's text. pick makes the text current and emits valueChanged. The current item is kept only
 * as a text, so among items sharing a text the first one is shown. With showCheck, check and empty
 * pictures overwrite the items' own pictures.
 */
#include "uielements/kit/AppComboBox.h"

#include "uielements/kit/ColorMenu.h"

#include <QEvent>
#include <QResizeEvent>

namespace {
const QString CheckPicture = QStringLiteral(":/resources/check.png");
const QString EmptyPicture = QStringLiteral(":/resources/empty.png");
const QString OfflinePicture = QStringLiteral(":/resources/disconnected.png");
} // namespace

void AppComboBox::Item::setText(const QString &value)
{
    text = value;
    // Each setter rebuilds the whole popup, so changing several fields rebuilds it once per field.
    owner->rebuildMenu();
}

void AppComboBox::Item::setPixmap(const QPixmap &value)
{
    pixmap = value;
    owner->rebuildMenu();
}

void AppComboBox::Item::setOffline(bool value)
{
    offline = value;
    owner->rebuildMenu();
}

AppComboBox::AppComboBox(QWidget *parent)
    : QWidget(parent)
    , m_button(new ColorMenu(this))
{
    kit::registerColorSet();
    m_button->props.connectWithMenuButton = false;
    setToolTip(QString());
}

AppComboBox::~AppComboBox()
{
    // clear builds one last empty popup, which deleteMenu then discards.
    clear();
    m_button->deleteMenu();
}

void AppComboBox::setShowCheck(bool show)
{
    props.showCheck = show;
    rebuildMenu();
}

void AppComboBox::setHint(const QString &path)
{
    props.hint = path;
    rebuildMenu();
}

AppComboBox::Item *AppComboBox::addItem()
{
    auto *item = new Item(this);
    m_items.append(item);
    return item;
}

void AppComboBox::removeItem(const QString &text)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->text == text) {
            // Only the first item with that text is removed and deleted.
            delete m_items.takeAt(i);
            break;
        }
    }
    rebuildMenu();
}

void AppComboBox::clear()
{
    qDeleteAll(m_items);
    m_items.clear();
    rebuildMenu();
}

void AppComboBox::setCurrentText(const QString &text)
{
    for (Item *item : std::as_const(m_items)) {
        if (item->text == text) {
            m_currentText = text;
            if (props.showCheck)
                item->pixmap = QPixmap(CheckPicture);
        } else if (props.showCheck) {
            item->pixmap = QPixmap(EmptyPicture);
        }
    }
    rebuildMenu();
}

void AppComboBox::markCurrent()
{
    // Without showCheck, the items' own pictures are left alone.
    if (!props.showCheck)
        return;
    for (Item *item : std::as_const(m_items))
        item->pixmap = QPixmap(item->text == m_currentText ? CheckPicture : EmptyPicture);
}

void AppComboBox::rebuildMenu()
{
    m_button->props.baseColors = props.baseColors;
    m_button->props.backgroundColor = props.backgroundColor;
    m_button->update();

    // The old popup is discarded, never edited, so entries never outlive the items they stand for.
    m_button->deleteMenu();
    ColorMenu::Menu *menu = m_button->ensureMenu();
    // The popup is as wide as the box, which is why a resize rebuilds it.
    menu->menuWidth = width();
    for (Item *item : std::as_const(m_items)) {
        ColorMenuItem *entry = menu->addItem();
        entry->text = item->text;
        entry->icon = item->pixmap;
        if (item->offline)
            entry->rightIcon = QPixmap(OfflinePicture);
        const QString text = item->text;
        // The entry captures the text, not the Item, which clear or removeItem may delete.
        connect(entry, &ColorMenuItem::clicked, this, [this, text] { pick(text); });
    }

    const Item *shown = nullptr;
    for (const Item *item : std::as_const(m_items)) {
        if (item->text == m_currentText) {
            shown = item;
            break;
        }
    }
    // With no item matching the current text, the button shows the first item; the current text
    // itself is left unchanged.
    if (!shown && !m_items.isEmpty())
        shown = m_items.first();
    if (shown) {
        // The offline picture wins. With showCheck the button shows no picture, since the item's
        // picture would be the check mark.
        m_button->icon = shown->offline ? QPixmap(OfflinePicture)
            : props.showCheck           ? QPixmap()
                                        : shown->pixmap;
        m_button->text = shown->text;
    }
    m_button->update();
}

void AppComboBox::pick(const QString &text)
{
    m_currentText = text;
    // The check marks are moved before the rebuild, so the new popup already shows them.
    markCurrent();
    rebuildMenu();
    Q_EMIT valueChanged(text);
}

bool AppComboBox::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        kit::applyHintTooltip(this, props.hint);
    return QWidget::event(event);
}

void AppComboBox::paintEvent(QPaintEvent *)
{
    // Colour properties written through the property system reach the button here.
    if (m_button->props.baseColors.regular != props.baseColors.regular
        || m_button->props.baseColors.faded != props.baseColors.faded
        || m_button->props.baseColors.inactive != props.baseColors.inactive
        || m_button->props.backgroundColor != props.backgroundColor)
        rebuildMenu();
}

void AppComboBox::showEvent(QShowEvent *event)
{
    rebuildMenu();
    QWidget::showEvent(event);
}

void AppComboBox::hideEvent(QHideEvent *event)
{
    // The popup is dropped while the box is hidden; showEvent builds it again.
    m_button->deleteMenu();
    QWidget::hideEvent(event);
}

void AppComboBox::resizeEvent(QResizeEvent *event)
{
    m_button->setGeometry(rect());
    rebuildMenu();
    event->accept();
}
