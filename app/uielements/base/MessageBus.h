#pragma once

// The synchronous message bus of the mixer screen and the presets dialog. A message is a
// command followed by typed fields, serialised with QDataStream; when the message goes out of
// scope every node of its bus receives a fresh reader over the whole message, in list order. A
// node that sends while it receives delivers that message to every node first (depth first).
//
// Handlers may wait in local event loops (questions, file dialogs), and what such a loop runs
// may destroy nodes, or the owner of the bus itself. So a delivery keeps the bus alive until it
// ends, a node leaves its bus when it is destroyed and gets nothing more of the message being
// delivered, and a node attached meanwhile gets only later messages.
//
// Each bus names its commands once (an enum and its texts, in a CommandNames table); a message
// whose command the bus does not know is a programming error: it is reported
// (reportUnknownCommand) and reaches no node. GUI thread only.

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace mBus {

namespace detail {
struct BusState;
}

class Bus;

class Node
{
public:
    // Reads the command and, for a command the node handles, its fields in the command's order.
    virtual void receive(QDataStream &stream) = 0;

    // Leaves the bus now (a destructor whose body still tears down what the handlers use);
    // the destructor leaves it anyway.
    void detach();

    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;

protected:
    Node() = default;
    ~Node(); // leaves its bus; owned by the object deriving from it, never by a bus

private:
    friend void attach(Node *node, Bus &bus);
    std::weak_ptr<detail::BusState> m_bus;
};

// Nodes in delivery order: the view node first, the logic node second.
class Bus
{
public:
    // commands: the texts of every command the bus carries; empty: any command.
    explicit Bus(QStringList commands = {});
    ~Bus();

    Bus(const Bus &) = delete;
    Bus &operator=(const Bus &) = delete;

    // The nodes attached and not yet destroyed.
    int size() const;
    bool isEmpty() const { return size() == 0; }

private:
    friend class Message;
    friend void attach(Node *node, Bus &bus);
    std::shared_ptr<detail::BusState> m_state;
};

// Appends node to the bus; a node is on one bus at a time.
void attach(Node *node, Bus &bus);

// A misspelt or unknown command: asserts in debug builds and reports on standard error; tests
// replace the handler (the test main fails the test, a test of the check records it).
using UnknownCommandHandler = std::function<void(const QString &command)>;
void reportUnknownCommand(const QString &command);
// Installs handler (null: the default) and returns the one it replaces.
UnknownCommandHandler setUnknownCommandHandler(UnknownCommandHandler handler);

// The commands of one bus, each named once: Command is an enum counting from 0, texts its texts
// on the bus in enum order.
template <typename Command, std::size_t Count> class CommandNames
{
public:
    constexpr explicit CommandNames(std::array<const char *, Count> texts)
        : m_texts(texts)
    { }

    const char *text(Command command) const { return m_texts[std::size_t(command)]; }

    std::optional<Command> find(const QString &text) const
    {
        for (std::size_t i = 0; i < Count; ++i)
            if (text == QLatin1String(m_texts[i]))
                return Command(i);
        return std::nullopt;
    }

    QStringList texts() const
    {
        QStringList all;
        for (const char *text : m_texts)
            all.append(QString::fromLatin1(text));
        return all;
    }

    // Reads a message's command; an unknown one is reported and gives nothing.
    std::optional<Command> read(QDataStream &stream) const
    {
        QString command;
        stream >> command;
        const std::optional<Command> known = find(command);
        if (!known)
            reportUnknownCommand(command);
        return known;
    }

private:
    std::array<const char *, Count> m_texts;
};

namespace detail {
// Whether a command enum of some bus names T: a commands header declares busText(Command).
template <typename T, typename = void> struct IsCommand : std::false_type
{
};
template <typename T> struct IsCommand<T, std::void_t<decltype(busText(std::declval<T>()))>> : std::true_type
{
};
} // namespace detail

// A scoped outgoing message: built at the start of a block, sent when it ends.
class Message
{
public:
    explicit Message(Bus &bus);
    ~Message();

    Message(const Message &) = delete;
    Message &operator=(const Message &) = delete;

    // Writes a literal as a QString (literal string fields).
    Message &operator<<(const char *text);

    // A command by its name, or any other field in its QDataStream form (QString, int, bool,
    // float, QPixmap, QColor...).
    template <typename T> Message &operator<<(const T &value)
    {
        if constexpr (detail::IsCommand<T>::value)
            return *this << busText(value);
        else
            *m_stream << value;
        return *this;
    }

    QDataStream &stream() { return *m_stream; }

private:
    std::unique_ptr<QByteArray> m_bytes;
    std::unique_ptr<QDataStream> m_stream;
    std::shared_ptr<detail::BusState> m_bus; // kept alive until the delivery ends
};

} // namespace mBus
