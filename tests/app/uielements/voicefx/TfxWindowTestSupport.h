#pragma once

// What the voice-effect window's tests share: the real store in a temporary folder, a recorder
// of the four engine calls, and helpers that drive the menus' flows and the name editor.

#include "common/AppTextTable.h"
#include "settings/SettingsStore.h"
#include "settings/TFXRecords.h"
#include "support/StoreInFolder.h"
#include "uielements/voicefx/AppTFXWidget.h"
#include "uielements/voicefx/AppTFXWindow.h"
#include "uielements/voicefx/TfxEngineCalls.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tfxtest {

// One engine call: its kind, the switch, the values in argument order (mode and robot size as
// floats).
struct EngineCall
{
    QString kind; // "reverb", "delay", "telephone", "voice"
    SubmixID submix = 0;
    QString channel;
    bool on = false;
    std::vector<float> values;
};

class EngineRecorder : public TfxEngineCalls
{
public:
    EngineRecorder() { TfxEngineCalls::install(this); }
    ~EngineRecorder() override { TfxEngineCalls::install(nullptr); }

    void setReverbFx(SubmixID submix, const QString &channel, bool on, float predelay, float decay,
                     float lowpass, float level) override
    {
        calls.push_back({QStringLiteral("reverb"), submix, channel, on, {predelay, decay, lowpass, level}});
    }
    void setDelayFx(SubmixID submix, const QString &channel, bool on, float time, float feedback,
                    float lowpass, float level) override
    {
        calls.push_back({QStringLiteral("delay"), submix, channel, on, {time, feedback, lowpass, level}});
    }
    void setTelephoneFx(SubmixID submix, const QString &channel, bool on, float intensity) override
    {
        calls.push_back({QStringLiteral("telephone"), submix, channel, on, {intensity}});
    }
    void setVoiceFx(SubmixID submix, const QString &channel, bool on, int mode, float pitch, float intensity,
                    int robotSize) override
    {
        calls.push_back({QStringLiteral("voice"),
                         submix,
                         channel,
                         on,
                         {float(mode), pitch, intensity, float(robotSize)}});
    }

    // The last call of a kind.
    const EngineCall &last(const QString &kind) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->kind == kind)
                return *it;
        static const EngineCall none;
        ADD_FAILURE() << "no " << kind.toStdString() << " call";
        return none;
    }
    // The kinds of the calls since index from.
    QStringList kindsFrom(size_t from) const
    {
        QStringList kinds;
        for (size_t i = from; i < calls.size(); ++i)
            kinds << calls[i].kind;
        return kinds;
    }

    std::vector<EngineCall> calls;
};

inline const QStringList FourInOrder{QStringLiteral("reverb"), QStringLiteral("delay"),
                                     QStringLiteral("telephone"), QStringLiteral("voice")};
inline const QString Channel = QStringLiteral("Virtual input A");

class TfxStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        createStoreIn(m_folder.filePath("config"));
    }
    void TearDown() override
    {
        QCoreApplication::processEvents();
        SettingsStore::destroyInstance();
    }

    static TFXState storedState(SubmixID submix = 0, const QString &channel = Channel)
    {
        TFXState state;
        EXPECT_TRUE(SettingsStore::loadCurrentTFXState(submix, channel, state));
        return state;
    }

    QString filePath(const QString &name) const { return m_folder.filePath(name); }

    EngineRecorder engine;

private:
    QTemporaryDir m_folder;
};

inline void sendKey(QWidget *widget, int code, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
}

// Answers the name editors of a flow in turn: each answer is a name to type and confirm, or
// nothing for Escape. Records the proposal each editor opened with.
struct EditorAnswers
{
    explicit EditorAnswers(AppTFXWidget &widget, QList<std::optional<QString>> answers)
        : widget(widget)
        , answers(std::move(answers))
    {
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] { answer(); });
        timer.start();
    }

    void answer()
    {
        QLineEdit *editor = widget.findChild<QLineEdit *>();
        if (editor == nullptr || editor == handled || !editor->isVisible())
            return;
        handled = editor;
        proposals << editor->text();
        const std::optional<QString> next = answers.isEmpty() ? std::nullopt : answers.takeFirst();
        if (!next) {
            sendKey(editor, Qt::Key_Escape);
            return;
        }
        editor->setText(*next);
        sendKey(editor, Qt::Key_Return);
    }

    AppTFXWidget &widget;
    QList<std::optional<QString>> answers;
    QStringList proposals;
    QTimer timer;
    QPointer<QLineEdit> handled;
};

// Releases the mouse at a point of a widget.
inline void releaseAt(QWidget *widget, QPoint at)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace tfxtest
