/*
 * Implements the preset combo and its item delegate around one line edit that the combo keeps as
 * its own. The constructor cuts the base combo's handling of a finished edit and re-emits
 * editingFinished and activated from the combo after marking the popup closed. m_popupClosed
 * records whether the popup is open: event() turns each mouse release into a toggle, and the event
 * filter sends releases on the read-only text to that same toggle. The destructor unhooks the line
 * edit before deleting it.
 */
#include "uielements/equalizer/EqComboBox.h"

#include "common/Palette.h"
#include "uielements/base/AppHints.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

const QString EqComboBox::Placeholder = QStringLiteral("Default Preset");
const QString EqComboBox::HintPath = QStringLiteral("teqWindow/presetsComboBox");

namespace {

const char *const StyleSheet
    = "QComboBox, QComboBox::drop-down, QComboBox::drop-down:on { border-radius : 2px; background-color: "
      "rgb(24, "
      "24, 24); font-size: 14px; color: white; }  QComboBox::down-arrow { image: "
      "url(:/resources/menu_closed.png); "
      "width: 10px; height: 10px; }  QComboBox::down-arrow:on { image: url(:/resources/menu_opened.png); }  "
      "QComboBox QAbstractItemView {} QComboBox QAbstractItemView { border-radius : 2px; background-color: "
      "rgb(24, "
      "24, 24); color: grey; }  QComboBox QAbstractItemView::item:selected { border: 1px solid rgb(51, 51, "
      "51); "
      "border-radius : 4px; background-color: rgb(51, 51, 51); }  ";

} // namespace

// Lets PresetNameCommand be carried by QVariant item data under that type name.
void registerPresetNameCommand()
{
    qRegisterMetaType<PresetNameCommand>("PresetNameCommand");
}

// CustComboBoxItemDelegate

EqComboBox::CustComboBoxItemDelegate::CustComboBoxItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

// QComboBox::insertSeparator marks its entries with this description; any entry without user-role
// data is also drawn as a separator line.
bool EqComboBox::CustComboBoxItemDelegate::isSeparator(const QModelIndex &index)
{
    if (index.data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator"))
        return true;
    const QVariant data = index.data(Qt::UserRole);
    return data.isNull() || !data.isValid();
}

// Example: entry (0,0,100,20) is inset to x 5..95 with centre y 10; dot centres are 94, 89 and 84,
// giving rects (92,8,4,4), (87,8,4,4) and (82,8,4,4).
QList<QRect> EqComboBox::CustComboBoxItemDelegate::dotRects(const QRect &entryRect)
{
    const QRect text = entryRect.adjusted(5, 0, -5, 0);
    const int centreY = text.top() + text.height() / 2;
    const int right = text.left() + text.width();
    QList<QRect> dots;
    for (int k = 0; k < 3; ++k) {
        const int centreX = right - 1 - k * DotSpacing;
        dots.append(QRect(centreX - DotSize / 2, centreY - DotSize / 2, DotSize, DotSize));
    }
    return dots;
}

void EqComboBox::CustComboBoxItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const
{
    QRect text = option.rect.adjusted(5, 0, -5, 0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (isSeparator(index)) {
        const int y = text.top() + text.height() / 2;
        painter->drawLine(text.left(), y, text.left() + text.width(), y);
        painter->restore();
        return;
    }
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    // Selected, focused or hovered entries are drawn here; any other entry goes to the base
    // delegate after the painter is restored.
    if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver)) {
        painter->setFont(option.font);
        const QPen edge(Palette::Grey24, 1);
        painter->setPen(edge);
        painter->setBrush(Palette::Grey24);
        // A square Grey24 fill under the rounded Grey51 one keeps the corners Grey24.
        painter->drawRect(option.rect);
        painter->setBrush(Palette::Grey51);
        painter->drawRoundedRect(option.rect, 4, 4);
        painter->setPen(QPen(Palette::BlueGrey160, 1));
        const auto command = index.data(Qt::UserRole).value<PresetNameCommand>();
        // Separators returned earlier, so the command here comes from real item data rather than a
        // default-constructed LoadPreset.
        if (hovered && command.command == PresetNameCommand::LoadPreset) {
            painter->setBrush(Palette::BlueGrey160);
            const QList<QRect> dots = dotRects(option.rect);
            for (const QRect &dot : dots)
                painter->drawEllipse(dot);
            // dots.last() is the leftmost dot, so the text stops one pixel short of it.
            text.setRight(dots.last().left() - 1);
        }
        const QString shown = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                            Qt::ElideRight, text.width());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
        painter->restore();
        return;
    }
    painter->restore();
    QStyledItemDelegate::paint(painter, option, index);
}

QSize EqComboBox::CustComboBoxItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                                     const QModelIndex &index) const
{
    if (isSeparator(index))
        return QSize(option.rect.width(), SeparatorHeight);
    return QStyledItemDelegate::sizeHint(option, index);
}

// EqComboBox

EqComboBox::EqComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_lineEdit(new QLineEdit)
{
    registerPresetNameCommand();
    setToolTip(QString());
    setInsertPolicy(QComboBox::NoInsert);
    setEditable(true);
    setLineEdit(m_lineEdit);
    m_lineEdit->setParent(this);
    // The end of an edit ends a name: the base combo would choose the entry of that text
    // instead (a preset, or a command such as "Save changes").
    disconnect(m_lineEdit, &QLineEdit::returnPressed, this, nullptr);
    disconnect(m_lineEdit, &QLineEdit::editingFinished, this, nullptr);
    m_lineEdit->setAlignment(Qt::AlignCenter);
    setPlaceholderText(Placeholder);
    m_lineEdit->setPlaceholderText(Placeholder);
    setCurrentIndex(-1);
    setStyleSheet(QString::fromLatin1(StyleSheet));
    setItemDelegate(new CustComboBoxItemDelegate(this));
    // No completer, so a typed name is not completed to an existing entry's text.
    setCompleter(nullptr);
    // After a finished edit the next click on the combo opens the popup.
    connect(m_lineEdit, &QLineEdit::editingFinished, this, [this] {
        m_popupClosed = true;
        Q_EMIT editingFinished();
    });
    // Listeners of EqComboBox::activated see the popup already marked closed.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        m_popupClosed = true;
        Q_EMIT activated(index);
    });
    // Lets clicks on the line edit reach the popup toggle while the text is read-only.
    m_lineEdit->installEventFilter(this);
    setReadOnlyState();
}

EqComboBox::~EqComboBox()
{
    // The line edit goes first, so that nothing it reports while the combo is taken down reaches
    // the combo; the base combo lets go of it before (a read-only combo keeps no line edit).
    m_lineEdit->removeEventFilter(this);
    m_lineEdit->disconnect(this);
    setEditable(false);
    delete m_lineEdit;
}

void EqComboBox::setReadOnlyState()
{
    // NoFocus keeps the read-only text from taking the keyboard; both states reset m_popupClosed
    // so the next click opens the popup.
    m_lineEdit->setReadOnly(true);
    m_lineEdit->setFocusPolicy(Qt::NoFocus);
    m_lineEdit->clearFocus();
    m_popupClosed = true;
}

void EqComboBox::setEditableState()
{
    m_lineEdit->setReadOnly(false);
    m_lineEdit->setFocusPolicy(Qt::StrongFocus);
    m_lineEdit->setFocus();
    m_popupClosed = true;
}

void EqComboBox::showPopup()
{
    // Every opening, including the toggle in event(), marks the popup open before the base shows
    // it.
    m_popupClosed = false;
    QComboBox::showPopup();
}

bool EqComboBox::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // Every mouse release is consumed here: a closed popup opens, and an open one is hidden
        // and marked closed.
        if (m_popupClosed) {
            showPopup();
        } else {
            hidePopup();
            m_popupClosed = true;
        }
        return true;
    case QEvent::ToolTip:
        // The hint is looked up on every tooltip request and set before QWidget::event shows it.
        setToolTip(AppHints::hint(HintPath));
        return QWidget::event(event);
    default:
        return QWidget::event(event);
    }
}

bool EqComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_lineEdit)
        return QComboBox::eventFilter(watched, event);
    // Only while read-only: in the naming state clicks stay with the text to place the cursor.
    if (event->type() == QEvent::MouseButtonRelease && m_lineEdit->isReadOnly()) {
        // The same event goes at once to this combo's event(), whose toggle ignores the click
        // position.
        QCoreApplication::sendEvent(this, event);
        return true;
    }
    // The keyboard reaches the text through the combo, its focus proxy, which hands every key
    // on. A Return sent to the text itself ends the name there, once: the text leaves it
    // unaccepted, and going on to the combo it would come back and end the next proposal unseen.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_lineEdit->event(event);
            event->accept();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
