/*
 * Builds a message into a byte array and delivers it from the destructor, in bus order.
 */
#include "uielements/shell/MessageBus.h"

#include <QIODevice>
#include <QString>

namespace mBus {

void attach(Node *node, Bus &bus)
{
    bus.append(node);
}

Message::Message(Bus &bus)
    : m_bytes(std::make_unique<QByteArray>())
    , m_stream(std::make_unique<QDataStream>(m_bytes.get(), QIODevice::WriteOnly))
    , m_bus(&bus)
{ }

Message::~Message()
{
    const auto end = m_bus->cend();
    for (auto node = m_bus->cbegin(); node != end; ++node) {
        // Each node gets a new reader from the first byte, whatever the previous node consumed.
        QDataStream reader(*m_bytes);
        (*node)->receive(reader);
    }
}

Message &Message::operator<<(const char *text)
{
    *m_stream << QString::fromUtf8(text);
    return *this;
}

} // namespace mBus
