#include "uielements/base/MessageBus.h"

#include <QBuffer>
#include <QIODevice>
#include <QSet>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace mBus {

namespace detail {

struct BusState
{
    // A node that leaves while a delivery runs leaves a null in its place, so that the running
    // deliveries keep their positions; the nulls go when the last delivery ends.
    QList<Node *> nodes;
    int deliveries = 0;
    QSet<QString> commands; // empty: any

    void detach(Node *node)
    {
        if (deliveries > 0)
            std::replace(nodes.begin(), nodes.end(), node, static_cast<Node *>(nullptr));
        else
            nodes.removeAll(node);
    }

    // Each node reads the whole message from its start with the one reader.
    void deliver(QDataStream &reader)
    {
        // Nodes attached during the delivery come after end and get only later messages.
        const qsizetype end = nodes.size();
        ++deliveries;
        for (qsizetype i = 0; i < end; ++i) {
            if (Node *node = nodes.at(i)) {
                reader.device()->seek(0);
                reader.resetStatus();
                node->receive(reader);
            }
        }
        if (--deliveries == 0)
            nodes.removeAll(nullptr);
    }
};

} // namespace detail

namespace {

void defaultUnknownCommandHandler(const QString &command)
{
    qCritical("message bus: unknown command \"%s\"", qUtf8Printable(command));
    Q_ASSERT_X(false, "mBus::Message", "unknown bus command");
}

UnknownCommandHandler &unknownCommandHandler()
{
    static UnknownCommandHandler handler = defaultUnknownCommandHandler;
    return handler;
}

} // namespace

void reportUnknownCommand(const QString &command)
{
    unknownCommandHandler()(command);
}

UnknownCommandHandler setUnknownCommandHandler(UnknownCommandHandler handler)
{
    return std::exchange(unknownCommandHandler(),
                         handler ? std::move(handler) : UnknownCommandHandler(defaultUnknownCommandHandler));
}

Node::~Node()
{
    detach();
}

void Node::detach()
{
    if (const std::shared_ptr<detail::BusState> bus = m_bus.lock())
        bus->detach(this);
    m_bus.reset();
}

Bus::Bus(QStringList commands)
    : m_state(std::make_shared<detail::BusState>())
{
    m_state->commands = QSet<QString>(commands.cbegin(), commands.cend());
}

Bus::~Bus() = default;

int Bus::size() const
{
    return int(m_state->nodes.size() - m_state->nodes.count(nullptr));
}

void attach(Node *node, Bus &bus)
{
    node->detach();
    node->m_bus = bus.m_state;
    bus.m_state->nodes.append(node);
}

Message::Message(Bus &bus)
    : m_bytes(std::make_unique<QByteArray>())
    , m_stream(std::make_unique<QDataStream>(m_bytes.get(), QIODevice::WriteOnly))
    , m_bus(bus.m_state)
{ }

Message::~Message()
{
    // One reader for the check and every node: meter messages come by the thousand a second.
    QBuffer buffer(m_bytes.get());
    buffer.open(QIODevice::ReadOnly);
    QDataStream reader(&buffer);
    QString command;
    reader >> command;
    if (!m_bus->commands.isEmpty() && !m_bus->commands.contains(command)) {
        reportUnknownCommand(command);
        return;
    }
    m_bus->deliver(reader);
}

Message &Message::operator<<(const char *text)
{
    *m_stream << QString::fromUtf8(text);
    return *this;
}

} // namespace mBus
