// Renders every registered screen state offscreen into OUTDIR/<area>/<state>.png.
//
//   QuillonScreenshots OUTDIR [NAME...]   only the states whose "area/state" contains a NAME
//   QuillonScreenshots --list             prints "area/state WIDTHxHEIGHT", one state a line
//
// The program runs on a temporary HOME, so screens that read or write the settings never touch
// the user's own.

#include "ScreenshotRegistry.h"

#include "common/AppTextTable.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString pathOf(const screenshots::State &state)
{
    return state.area + QLatin1Char('/') + state.name;
}

bool wanted(const screenshots::State &state, const QStringList &names)
{
    if (names.isEmpty())
        return true;
    for (const QString &name : names)
        if (pathOf(state).contains(name))
            return true;
    return false;
}

int render(const screenshots::State &state, const QDir &out)
{
    std::unique_ptr<QWidget> widget = state.build();
    widget->resize(state.size);
    widget->show();
    QApplication::processEvents();
    // Nothing runs between these steps and the grab: a pending leave event would undo a hover.
    if (state.beforeGrab)
        state.beforeGrab(*widget);
    const QPixmap picture = widget->grab();
    if (picture.size() != state.size) {
        std::fprintf(stderr, "%s: grabbed %dx%d instead of %dx%d\n", qPrintable(pathOf(state)),
                     picture.width(), picture.height(), state.size.width(), state.size.height());
        return 1;
    }
    const QString file = out.filePath(pathOf(state) + QStringLiteral(".png"));
    if (!out.mkpath(state.area) || !picture.save(file, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        return 1;
    }
    std::printf("%s\n", qPrintable(file));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "could not make a temporary home folder\n");
        return 1;
    }
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());

    QApplication app(argc, argv);
    AppTextTable::useEnglish();

    QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.value(0) == QStringLiteral("--list")) {
        for (const screenshots::State &state : screenshots::states())
            std::printf("%s %dx%d\n", qPrintable(pathOf(state)), state.size.width(), state.size.height());
        return 0;
    }
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: QuillonScreenshots OUTDIR [NAME...] | --list\n");
        return 2;
    }
    const QDir out(arguments.takeFirst());
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "could not make %s\n", qPrintable(out.path()));
        return 1;
    }

    QSet<QString> seen;
    int failures = 0;
    for (const screenshots::State &state : screenshots::states()) {
        if (seen.contains(pathOf(state))) {
            std::fprintf(stderr, "%s is registered twice\n", qPrintable(pathOf(state)));
            ++failures;
            continue;
        }
        seen.insert(pathOf(state));
        if (wanted(state, arguments))
            failures += render(state, out);
    }
    return failures == 0 ? 0 : 1;
}
