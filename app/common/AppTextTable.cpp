#include "common/AppTextTable.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <mutex>
#include <shared_mutex>

const QString AppTextTable::Missing = QStringLiteral("--");
const QString AppTextTable::StreamKey = QStringLiteral("String::Stream");
const QString AppTextTable::MonitorKey = QStringLiteral("String::Monitor");
const QString AppTextTable::VirtualMix1Key = QStringLiteral("String::Virtual Mix 1");
const QString AppTextTable::VirtualMix2Key = QStringLiteral("String::Virtual Mix 2");
const QString AppTextTable::NoOutputKey = QStringLiteral("String::No Output");

namespace {

using TextMap = QHash<QString, QString>;

struct Table
{
    // A standard lock rather than Qt's: ThreadSanitizer sees only what is instrumented, and Qt's
    // lock lives in the uninstrumented Qt library.
    std::shared_mutex lock;
    // Written on the GUI thread (selection, registration), read on the GUI and engine
    // threads; all under lock.
    QLocale::Language current = QLocale::AnyLanguage;
    QLocale::Language fallback = QLocale::AnyLanguage;
    QHash<QLocale::Language, TextMap> texts;
    // GUI thread only; QPointer so that a widget that forgot to unregister is skipped.
    QList<QPointer<QWidget>> widgets;
};

Table &table()
{
    static Table instance;
    return instance;
}

void registerBuiltInTexts()
{
    AppTextTable::add(AppTextTable::StreamKey, QStringLiteral("Stream"));
    AppTextTable::add(AppTextTable::MonitorKey, QStringLiteral("Monitor"));
    AppTextTable::add(AppTextTable::VirtualMix1Key, QStringLiteral("Virtual Mix 1"));
    AppTextTable::add(AppTextTable::VirtualMix2Key, QStringLiteral("Virtual Mix 2"));
    AppTextTable::add(AppTextTable::NoOutputKey, QStringLiteral("No Output"));
}

// The table exists with its built-in texts before main runs.
[[maybe_unused]] const bool builtInTextsRegistered = (AppTextTable::init(), true);

} // namespace

void AppTextTable::init()
{
    Table &t = table();
    {
        const std::unique_lock locker(t.lock);
        t.current = QLocale::AnyLanguage;
        t.fallback = QLocale::AnyLanguage;
        t.texts.clear();
        t.widgets.clear();
    }
    registerBuiltInTexts();
}

void AppTextTable::add(const QString &key, const QString &text)
{
    Table &t = table();
    const std::unique_lock locker(t.lock);
    TextMap &english = t.texts[QLocale::English];
    if (!english.contains(key))
        english.insert(key, text);
}

QString AppTextTable::text(const QString &key)
{
    Table &t = table();
    const std::shared_lock locker(t.lock);
    for (const QLocale::Language language : {t.current, t.fallback}) {
        const auto map = t.texts.constFind(language);
        if (map == t.texts.cend())
            continue;
        const auto found = map->constFind(key);
        if (found != map->cend())
            return *found;
    }
    return Missing;
}

void AppTextTable::useEnglish()
{
    {
        Table &t = table();
        const std::unique_lock locker(t.lock);
        t.current = QLocale::English;
    }
    updateWidgets();
}

void AppTextTable::registerWidget(QWidget *widget)
{
    if (!widget)
        return;
    Table &t = table();
    const std::unique_lock locker(t.lock);
    t.widgets.append(widget);
}

void AppTextTable::unregisterWidget(QWidget *widget)
{
    Table &t = table();
    const std::unique_lock locker(t.lock);
    t.widgets.removeIf(
        [widget](const QPointer<QWidget> &entry) { return entry.isNull() || entry == widget; });
}

void AppTextTable::updateWidgets()
{
    QList<QPointer<QWidget>> widgets;
    {
        Table &t = table();
        const std::shared_lock locker(t.lock);
        widgets = t.widgets;
    }
    // Repaint outside the lock: a paint handler looks texts up again.
    for (const QPointer<QWidget> &widget : std::as_const(widgets)) {
        if (widget)
            widget->update();
    }
}

QLocale::Language AppTextTable::currentLanguage()
{
    Table &t = table();
    const std::shared_lock locker(t.lock);
    return t.current;
}
