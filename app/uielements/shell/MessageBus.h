#pragma once

// The synchronous message bus of the mixer screen and the presets dialog. A message is a
// command string followed by typed fields, serialised with QDataStream; when the message goes
// out of scope every node of its bus receives a fresh reader over the whole message, in list
// order. A node that sends while it receives delivers that message to every node first
// (depth first).
//
// GUI thread only. The bus list must not change while a message is delivered on it.

#include <QByteArray>
#include <QDataStream>
#include <QList>

#include <memory>

namespace mBus {

class Node
{
public:
    // Reads the command string and, for a command the node handles, its fields in the
    // command's order; unknown commands are ignored.
    virtual void receive(QDataStream &stream) = 0;

protected:
    ~Node() = default; // owned by the object deriving from it, never by a bus
};

// Nodes in delivery order: the view node first, the logic node second.
using Bus = QList<Node *>;

void attach(Node *node, Bus &bus);

// A scoped outgoing message: built at the start of a block, sent when it ends.
class Message
{
public:
    explicit Message(Bus &bus);
    ~Message();

    Message(const Message &) = delete;
    Message &operator=(const Message &) = delete;

    // Writes a literal as a QString (the command, and literal string fields).
    Message &operator<<(const char *text);

    // Any other field in its QDataStream form (QString, int, bool, float, QPixmap, QColor...).
    template <typename T> Message &operator<<(const T &value)
    {
        *m_stream << value;
        return *this;
    }

    QDataStream &stream() { return *m_stream; }

private:
    std::unique_ptr<QByteArray> m_bytes;
    std::unique_ptr<QDataStream> m_stream;
    Bus *m_bus;
};

} // namespace mBus
