#pragma once

// The named states the screenshot program renders: each is an area (a folder of the output),
// a state name (the picture's file name), the picture's size and a function that builds the
// widget in that state. Every screen family registers its own states from its own source file
// in this folder:
//
//   const screenshots::Registrar mixerStates([] {
//       screenshots::add({"mixer", "running", QSize(1280, 720), [] { return buildMixer(); }});
//   });

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace screenshots {

struct State
{
    QString area;
    QString name;
    QSize size;
    // Builds the widget; the program resizes it to size and shows it before the grab.
    std::function<std::unique_ptr<QWidget>()> build;
    // Runs after the widget is shown, right before the grab (hover, focus, timer ticks).
    std::function<void(QWidget &)> beforeGrab = nullptr;
};

void add(State state);
// Every registered state; the registering functions run on the first call, once the
// application exists (so they may read resources and fonts).
const std::vector<State> &states();

// Keeps a registering function to run from states().
struct Registrar
{
    explicit Registrar(std::function<void()> registerStates);
};

} // namespace screenshots
