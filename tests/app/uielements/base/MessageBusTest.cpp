/*
 * Tests the message bus. Fields are streamed into a Message, and once the Message is destroyed the
 * bus delivers it to every attached node in attach order. Each node reads the whole payload from
 * its own stream. A message sent from inside a receive is delivered in full before the outer
 * message moves on. Nodes and the bus itself may be destroyed during a delivery. A bus built with
 * command names reports unknown commands to a replaceable handler instead of delivering them.
 * RecordingNode logs each command it reads and hands the rest of the stream to an optional
 * callback.
 */
#include "uielements/base/MessageBus.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Records the command of every message it receives, as "<node>:<command>".
class RecordingNode final : public mBus::Node
{
public:
    // The log is held by reference, so it must outlive the node. All nodes in a test share one
    // log, which records how their deliveries interleave.
    RecordingNode(QString name, QStringList &log)
        : m_name(std::move(name))
        , m_log(log)
    { }

    // The callback runs after the command has been read, so the stream it gets is already
    // positioned at the first field.
    std::function<void(const QString &, QDataStream &)> onReceive;

    void receive(QDataStream &stream) override
    {
        QString command;
        stream >> command;
        m_log << m_name + ":" + command;
        if (onReceive)
            onReceive(command, stream);
    }

private:
    QString m_name;
    QStringList &m_log;
};

} // namespace

TEST(MessageBus, AMessageOnAnEmptyBusIsHarmless)
{
    mBus::Bus bus;
    {
        mBus::Message message(bus);
        // The fields are written even though no node is attached. The test then checks only that
        // the bus is still empty and that nothing failed.
        message << "nobody listens" << 5;
    }
    EXPECT_TRUE(bus.isEmpty());
}

TEST(MessageBus, NestedMessagesAreDeliveredDepthFirstInListOrder)
{
    QStringList log;
    mBus::Bus bus;
    RecordingNode view("view", log), logic("logic", log);
    mBus::attach(&view, bus);
    mBus::attach(&logic, bus);
    // This callback sends a second message while the first one is still being delivered to the
    // view.
    view.onReceive = [&bus](const QString &command, QDataStream &) {
        if (command == "outer") {
            mBus::Message inner(bus);
            inner << "inner";
        }
    };
    {
        mBus::Message outer(bus);
        outer << "outer";
    }
    // Traced: the view receives "outer" and sends "inner". "inner" reaches the view and then the
    // logic node before "outer" goes on to the logic node.
    EXPECT_EQ(log, QStringList({"view:outer", "view:inner", "logic:inner", "logic:outer"}));
}

TEST(MessageBus, EveryNodeReadsTheWholeMessageAndFieldsRoundTrip)
{
    QStringList log;
    mBus::Bus bus;
    RecordingNode first("first", log), second("second", log);
    mBus::attach(&first, bus);
    mBus::attach(&second, bus);

    QPixmap picture(3, 2);
    picture.fill(QColor(10, 20, 30));
    struct Fields
    {
        QString text;
        int number = 0;
        bool flag = false;
        float level = 0.0f;
        QPixmap pixmap;
        QColor color;
        // This starts as Ok and is overwritten after all the fields are read, so a short or
        // garbled payload shows up as a different status.
        QDataStream::Status status = QDataStream::Ok;
    };
    Fields read[2];
    // Each call binds one Fields record, so the two nodes fill separate records from the same
    // message.
    auto reader = [](Fields &fields) {
        return [&fields](const QString &, QDataStream &stream) {
            stream >> fields.text >> fields.number >> fields.flag >> fields.level >> fields.pixmap
                >> fields.color;
            fields.status = stream.status();
        };
    };
    first.onReceive = reader(read[0]);
    second.onReceive = reader(read[1]);
    {
        mBus::Message message(bus);
        message << "reading"
                << "Channel A" << -7 << true << 0.25f << picture << QColor(1, 2, 3, 4);
    }
    ASSERT_EQ(log, QStringList({"first:reading", "second:reading"}));
    for (const Fields &fields : read) {
        EXPECT_EQ(fields.status, QDataStream::Ok);
        EXPECT_EQ(fields.text, "Channel A");
        EXPECT_EQ(fields.number, -7);
        EXPECT_TRUE(fields.flag);
        // An exact float comparison is sound here because 0.25 is representable exactly.
        EXPECT_EQ(fields.level, 0.25f);
        EXPECT_EQ(fields.pixmap.size(), QSize(3, 2));
        // Pixel (2,1) is the bottom-right pixel of the 3x2 picture, so the fill colour survived
        // the round trip.
        EXPECT_EQ(fields.pixmap.toImage().pixelColor(2, 1), QColor(10, 20, 30));
        EXPECT_EQ(fields.color, QColor(1, 2, 3, 4));
    }
}

TEST(MessageBus, ReadingPastTheFieldsGivesDefaults)
{
    QStringList log;
    mBus::Bus bus;
    RecordingNode node("node", log);
    mBus::attach(&node, bus);
    // The value starts at 42, so reading 0 shows that the failed read reset it.
    int extra = 42;
    QDataStream::Status status = QDataStream::Ok;
    node.onReceive = [&](const QString &, QDataStream &stream) {
        stream >> extra;
        status = stream.status();
    };
    {
        mBus::Message message(bus);
        message << "short";
    }
    // Only the command was written, so the int read runs past the end. The read yields 0 and the
    // status becomes ReadPastEnd.
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(status, QDataStream::ReadPastEnd);
}

TEST(MessageBus, ANodeOrTheBusDestroyedDuringADeliveryIsSkippedWithoutHarm)
{
    // The first node destroys the second node and the bus itself, and attaches a late node:
    // the delivery goes on to the third node only, over the bus it kept alive.
    QStringList log;
    // The bus is held through a pointer so that the callback can destroy it in the middle of a
    // delivery.
    auto bus = std::make_unique<mBus::Bus>();
    RecordingNode first("first", log), third("third", log);
    auto second = std::make_unique<RecordingNode>("second", log);
    auto late = std::make_unique<RecordingNode>("late", log);
    mBus::attach(&first, *bus);
    mBus::attach(second.get(), *bus);
    mBus::attach(&third, *bus);
    first.onReceive = [&](const QString &, QDataStream &) {
        second.reset();
        mBus::attach(late.get(), *bus);
        // Traced: three nodes were attached, destroying the second leaves two, and attaching the
        // late node makes three again. This shows that a destroyed node is detached.
        EXPECT_EQ(bus->size(), 3);
        bus.reset();
    };
    {
        mBus::Message message(*bus);
        message << "going";
    }
    // The second node is skipped because it was destroyed. The late node is skipped although it
    // was attached during the delivery.
    EXPECT_EQ(log, QStringList({"first:going", "third:going"}));
    late.reset(); // leaves a bus that is gone
}

namespace {
enum class TestCommand { Start, Stop, Count };
// The names follow the enumerators' order: Start is "start" and Stop is "stop". Count is not
// listed.
const mBus::CommandNames<TestCommand, 2> testCommands{{"start", "stop"}};
const char *busText(TestCommand command)
{
    return testCommands.text(command);
}
} // namespace

TEST(MessageBus, NamedCommandsAreSentByNameAndAMisspeltOneReachesNoNode)
{
    QStringList log, reported;
    // The previous handler is kept and restored below, so a handler that captures this test's
    // local list does not stay installed.
    const mBus::UnknownCommandHandler previous
        = mBus::setUnknownCommandHandler([&reported](const QString &command) { reported << command; });
    // The bus gets the command names, which lets it check each message's command against them.
    mBus::Bus bus(testCommands.texts());
    RecordingNode node("node", log);
    mBus::attach(&node, bus);
    std::optional<TestCommand> read;
    node.onReceive = [&read](const QString &command, QDataStream &) { read = testCommands.find(command); };

    // The temporary Message is delivered at the end of the full expression. The enumerator is sent
    // as its name, "stop".
    mBus::Message(bus) << TestCommand::Stop << 3;
    // "strat" is not among the names, so it goes to the handler and never reaches the node.
    mBus::Message(bus) << "strat";
    mBus::setUnknownCommandHandler(previous);

    EXPECT_EQ(log, QStringList{"node:stop"});
    EXPECT_EQ(read, TestCommand::Stop);
    EXPECT_EQ(reported, QStringList{"strat"});
}
