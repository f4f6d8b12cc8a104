/*
 * Provides a shared fixture for the graph tests. Each test gets a fresh EqGraphConfig loaded with
 * the factory preset, sized to GraphSize and shown, and pending events are processed before the
 * test body runs. The helpers take viewport points and send synthetic mouse, tooltip and drag
 * events straight to the viewport. bandPayload builds the data a band drag carries. TearDown
 * destroys the graph and restores EqBandDrag::run to qtRun, so a test that replaces the drag loop
 * does not pass its callback on to the next test.
 */
#pragma once

// An equaliser graph shown offscreen at the T-EQ window's graph size, and the events a user's
// mouse and drags send it.

#include "uielements/equalizer/EqGraphConfig.h"
#include "uielements/equalizer/EqGridTransform.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace eqtest {

// Being inline, this constant has one definition across every test file that includes the header.
inline const QSize GraphSize(956, 255);

inline EqPreset factoryPreset()
{
    EqPreset preset;
    preset.setFactoryDefault(QStringLiteral("Factory"));
    return preset;
}

inline std::unique_ptr<QMimeData> bandPayload(const QByteArray &bytes)
{
    auto mime = std::make_unique<QMimeData>();
    // The bytes are stored under the band-drag format. The tests use the band number as text, as
    // in "1".
    mime->setData(EqBandDrag::Format, bytes);
    return mime;
}

class EqGraphFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        graph = std::make_unique<EqGraphConfig>();
        graph->setFilter(factoryPreset());
        graph->resize(GraphSize);
        graph->show();
        // Processing events here lets the show and resize take effect before the test reads handle
        // positions.
        QApplication::processEvents();
    }

    void TearDown() override
    {
        graph.reset();
        EqBandDrag::run = EqBandDrag::qtRun;
    }

    QWidget *viewport() const { return graph->viewport(); }

    // Where handle k sits in the viewport.
    QPoint handlePos(int k) const { return graph->mapFromScene(graph->handle(k)->scenePos()); }

    void sendMouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                   Qt::MouseButtons buttons = Qt::NoButton)
    {
        // button is the button whose state changed, and buttons is the set held afterwards. The
        // global position is mapped from the same viewport point.
        QMouseEvent event(type, QPointF(at), viewport()->mapToGlobal(QPointF(at)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }

    void click(QPoint at)
    {
        // Press and release land on the same point, so the view sees a click with no movement.
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    void hoverHelp(QPoint at)
    {
        QHelpEvent event(QEvent::ToolTip, at, viewport()->mapToGlobal(at));
        QApplication::sendEvent(viewport(), &event);
    }

    // A drag of this payload: enter at from, move to to, drop there. Returns whether the view
    // accepted the drop.
    bool dragAndDrop(const QMimeData &mime, QPointF from, QPointF to)
    {
        // The enter and move events round their points to integers, while the drop keeps the
        // fractional point. Only the drop's acceptance is returned.
        QDragEnterEvent enter(from.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(to.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
        QDropEvent drop(to, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &drop);
        return drop.isAccepted();
    }

    std::unique_ptr<EqGraphConfig> graph;
};

} // namespace eqtest
