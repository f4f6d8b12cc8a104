/*
 * Checks the channel and submix accessors of SettingsStore and the ChannelSettings, SubmixSettings
 * and MixerState records against the store's file under V2/current_settings. The ChannelStoreTest
 * fixture reads values, groups and keys back through a separate view of the file, so each test
 * checks both what an accessor returns and the text actually stored. The cases cover how
 * constructor defaults differ from reader defaults, six-digit float text, persistence across a
 * reopen, keeping the icon id and path consistent, the monitor and selected flags that only one
 * submix may hold, and name lookup by sanitised name and letter case.
 */
#include "SettingsTestFixture.h"

#include "settings/ChannelSettings.h"
#include "settings/MixerState.h"

#include <QImage>
#include <QPixmap>

using settingstest::StoreTest;

namespace {
// Both prefixes end in "/" so a channel name or submix number can be appended directly.
const QString ChannelsPath = QStringLiteral("V2/current_settings/channels/");
const QString SubmixesPath = QStringLiteral("V2/current_settings/submixes/");

class ChannelStoreTest : public StoreTest
{
protected:
    // A key as another program reads it from the store's file.
    QVariant stored(const QString &path) const { return storeFileView()->value(path); }
    // Each call opens a fresh view; beginGroup scopes it to the path so only the group names
    // directly below it are returned.
    QStringList storedGroups(const QString &path) const
    {
        auto view = storeFileView();
        view->beginGroup(path);
        return view->childGroups();
    }
    // Returns only the keys directly in the group, not keys in subgroups.
    QStringList storedKeys(const QString &path) const
    {
        auto view = storeFileView();
        view->beginGroup(path);
        return view->childKeys();
    }
    // Builds a path such as "V2/current_settings/submixes/2/monitor"; a missing key reads as false
    // through toBool.
    bool flag(SubmixID n, const QString &key) const
    {
        return stored(SubmixesPath + QString::number(n) + QLatin1Char('/') + key).toBool();
    }
};
} // namespace

// Constructors give volumes of 70, a valid transparent black colour and "No Output", while readers
// of a missing group give volumes of 0, an invalid colour and an empty device name.
TEST_F(ChannelStoreTest, ConstructorDefaultsDifferFromReaderDefaults)
{
    const ChannelSettings fresh;
    EXPECT_EQ(fresh.iconID, 1);
    EXPECT_TRUE(fresh.color.isValid());
    EXPECT_EQ(fresh.color, QColor(0, 0, 0, 0));
    for (float volume : fresh.volume)
        EXPECT_EQ(volume, 70.0f);

    const SubmixSettings submix;
    EXPECT_EQ(submix.outputAudioDeviceName, "No Output");
    EXPECT_EQ(submix.volume, 0.0f);
    EXPECT_FALSE(submix.selected);

    // Read from groups that do not exist.
    SettingsStore::Access access{QStringLiteral("current_settings")};
    const ChannelSettings read = ChannelSettings::readFrom(access.settings(), "Nobody");
    EXPECT_EQ(read.name, "Nobody");
    EXPECT_EQ(read.iconID, 1);
    EXPECT_FALSE(read.color.isValid());
    for (float volume : read.volume)
        EXPECT_EQ(volume, 0.0f);
    EXPECT_EQ(SubmixSettings::readFrom(access.settings(), 0).outputAudioDeviceName, "");
    // When the key is absent, the reader treats submix 0 as selected and every other submix as not
    // selected.
    EXPECT_TRUE(SubmixSettings::readFrom(access.settings(), 0).selected);
    EXPECT_FALSE(SubmixSettings::readFrom(access.settings(), 1).selected);

    // The out-parameters start at values no reader returns, to show that the accessors overwrite
    // them with reader defaults even when nothing is stored.
    float volume = -1;
    SettingsStore::channelVolume(2, "Nobody", volume);
    EXPECT_EQ(volume, 0.0f);
    QString device = "x";
    SettingsStore::submixOutputDevice(1, device);
    EXPECT_EQ(device, "");
    int icon = -5;
    QString path = "x";
    SettingsStore::channelIconSettings("Nobody", icon, path);
    EXPECT_EQ(icon, 1);
    EXPECT_EQ(path, "");

    // A default MixerState numbers each submix by its index and selects only submix 0.
    const MixerState state;
    EXPECT_TRUE(state.channels.isEmpty());
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        EXPECT_EQ(state.submixes[n].id, n);
        EXPECT_EQ(state.submixes[n].volume, 0.0f);
        EXPECT_EQ(state.submixes[n].outputAudioDeviceName, "No Output");
        EXPECT_EQ(state.submixes[n].selected, n == 0);
    }
    EXPECT_EQ(state.samplesChannel.volume[0], 70.0f);
}

TEST_F(ChannelStoreTest, FloatsAreStoredAsSixDigitText)
{
    // Floats are written with at most six significant digits and no trailing zeros: 0.1234567 is
    // stored as "0.123457" and 70.0 as "70".
    const struct
    {
        float value;
        QString text;
    } cases[] = {
        {63.25f, "63.25"}, {70.0f, "70"}, {0.1234567f, "0.123457"}, {0.0f, "0"}, {-12.5f, "-12.5"},
    };
    for (const auto &c : cases) {
        SettingsStore::setChannelVolume(1, "Game", c.value);
        SettingsStore::setChannelLinkedDelta(3, "Game", c.value);
        SettingsStore::setSamplesChannelVolume(2, c.value);
        EXPECT_EQ(stored(ChannelsPath + "Game/volume_1").toString(), c.text);
        EXPECT_EQ(stored(ChannelsPath + "Game/linked_delta_3").toString(), c.text);
        EXPECT_EQ(stored("V2/current_settings/samples_channel/volume_2").toString(), c.text);

        float volume = 0, delta = 0, samples = 0;
        SettingsStore::channelVolume(1, "Game", volume);
        SettingsStore::channelLinkedDelta(3, "Game", delta);
        SettingsStore::samplesChannelVolume(2, samples);
        // The value read back is compared with the parsed text, since the stored form is rounded.
        EXPECT_FLOAT_EQ(volume, QString(c.text).toFloat());
        EXPECT_FLOAT_EQ(delta, QString(c.text).toFloat());
        EXPECT_FLOAT_EQ(samples, QString(c.text).toFloat());
    }

    // The record writer uses the same form.
    ChannelSettings channel;
    channel.name = "Chat";
    channel.volume = {70.0f, 63.25f, 0.1234567f, 100.0f};
    {
        SettingsStore::Access access{QStringLiteral("current_settings")};
        channel.writeTo(access.settings());
        access.markWritten();
    }
    EXPECT_EQ(stored(ChannelsPath + "Chat/volume_0").toString(), "70");
    EXPECT_EQ(stored(ChannelsPath + "Chat/volume_1").toString(), "63.25");
    EXPECT_EQ(stored(ChannelsPath + "Chat/volume_2").toString(), "0.123457");
    // writeTo also writes the constructor's default icon id of 1.
    EXPECT_EQ(stored(ChannelsPath + "Chat/iconID").toString(), "1");
}

TEST_F(ChannelStoreTest, ChannelValuesSurviveAReopen)
{
    SettingsStore::setChannelMute(0, "Game", true);
    SettingsStore::setChannelSolo(3, "Game", true);
    SettingsStore::setChannelLinked(2, "Game", true);
    SettingsStore::setChannelColor("Game", QColor(1, 2, 3, 4));
    SettingsStore::setChannelInputDevice("Game", "Virtual input A");
    SettingsStore::setSamplesChannelMute(1, true);
    SettingsStore::setSamplesChannelSolo(2, true);
    SettingsStore::setSamplesChannelLinked(3, true);
    SettingsStore::setSamplesChannelLinkedDelta(3, 4.5f);
    // Reopening makes the reads below come from the file.
    reopenStore();

    bool linked = false;
    SettingsStore::channelLinked(2, "Game", linked);
    EXPECT_TRUE(linked);
    // Only the index that was set is linked; index 1 stays false.
    SettingsStore::channelLinked(1, "Game", linked);
    EXPECT_FALSE(linked);
    SettingsStore::samplesChannelLinked(3, linked);
    EXPECT_TRUE(linked);
    float delta = 0;
    SettingsStore::samplesChannelLinkedDelta(3, delta);
    EXPECT_EQ(delta, 4.5f);

    SettingsStore::Access access{QStringLiteral("current_settings")};
    const ChannelSettings game = ChannelSettings::readFrom(access.settings(), "Game");
    EXPECT_TRUE(game.mute[0]);
    EXPECT_TRUE(game.solo[3]);
    EXPECT_FALSE(game.solo[0]);
    EXPECT_EQ(game.color, QColor(1, 2, 3, 4));
    EXPECT_EQ(game.inputAudioDeviceName, "Virtual input A");
    const ChannelSettings samples = ChannelSettings::readSamplesChannel(access.settings());
    EXPECT_TRUE(samples.mute[1]);
    EXPECT_TRUE(samples.solo[2]);
}

// A setter called for a channel that does not exist creates its group holding just that one key,
// and channelExists then reports the channel.
TEST_F(ChannelStoreTest, SetterOnAMissingChannelCreatesAGroupWithOnlyThatKey)
{
    SettingsStore::setChannelLinked(1, "Ghost", true);
    EXPECT_TRUE(SettingsStore::channelExists("Ghost"));
    EXPECT_EQ(storedKeys(ChannelsPath + "Ghost"), QStringList{"linked_1"});
}

// A custom icon is stored as id 0 together with the file path.
TEST_F(ChannelStoreTest, IconSettersKeepIdAndPathConsistent)
{
    SettingsStore::setChannelCustomIcon("Game", "/home/me/pictures/My Icon.png");
    EXPECT_EQ(stored(ChannelsPath + "Game/iconID").toString(), "0");
    EXPECT_EQ(stored(ChannelsPath + "Game/pathToCustomIcon").toString(), "/home/me/pictures/My Icon.png");

    // 0 is chosen only with a file: nothing changes.
    SettingsStore::setChannelIconId("Game", 0);
    int icon = -1;
    QString path;
    SettingsStore::channelIconSettings("Game", icon, path);
    EXPECT_EQ(icon, 0);
    EXPECT_EQ(path, "/home/me/pictures/My Icon.png");

    SettingsStore::setChannelIconId("Game", 5);
    EXPECT_EQ(stored(ChannelsPath + "Game/iconID").toString(), "5");
    EXPECT_EQ(stored(ChannelsPath + "Game/pathToCustomIcon").toString(), "");
    SettingsStore::channelIconSettings("Game", icon, path);
    EXPECT_EQ(icon, 5);
    EXPECT_EQ(path, "");
}

// Ids 1 to 17 each map to a resource; 18, -1 and 1000 fall back to the same image as id 1. For
// nonzero ids the path argument is ignored.
TEST_F(ChannelStoreTest, IconTable)
{
    const struct
    {
        int id;
        QString path;
    } cases[] = {
        {1, ":/resources/usb.png"},      {2, ":/resources/usbmic.png"},    {3, ":/resources/antenna.png"},
        {4, ":/resources/cube.png"},     {5, ":/resources/discord.png"},   {6, ":/resources/ch_mic.png"},
        {7, ":/resources/dots.png"},     {8, ":/resources/hdmi.png"},      {9, ":/resources/joystick.png"},
        {10, ":/resources/monitor.png"}, {11, ":/resources/phones.png"},   {12, ":/resources/reset.png"},
        {13, ":/resources/samples.png"}, {14, ":/resources/settings.png"}, {15, ":/resources/spotify.png"},
        {16, ":/resources/teslaY.png"},  {17, ":/resources/web.png"},      {18, ":/resources/usb.png"},
        {-1, ":/resources/usb.png"},     {1000, ":/resources/usb.png"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ChannelIcon::resourcePath(c.id), c.path) << c.id;
        // Images are compared rather than pixmaps; the ASSERT first makes sure the resource
        // exists.
        const QImage expected = QPixmap(c.path).toImage();
        ASSERT_FALSE(expected.isNull()) << c.path.toStdString();
        EXPECT_EQ(SettingsStore::channelIcon(c.id, "/ignored.png").toImage(), expected) << c.id;
    }
    // Guards against every id giving the same image.
    EXPECT_NE(SettingsStore::channelIcon(5).toImage(), SettingsStore::channelIcon(1).toImage());

    // 0: the custom file itself.
    QImage custom(7, 3, QImage::Format_ARGB32);
    custom.fill(Qt::red);
    const QString file = filePath("custom.png");
    ASSERT_TRUE(custom.save(file));
    const QPixmap loaded = SettingsStore::channelIcon(0, file);
    EXPECT_EQ(loaded.size(), QSize(7, 3));
    EXPECT_TRUE(SettingsStore::channelIcon(0, filePath("missing.png")).isNull());
    EXPECT_TRUE(SettingsStore::channelIcon(0, QString()).isNull());
}

// Setting submix 2 clears submix 1. An out-of-range number such as 4 clears every flag and sets
// none, and out-of-range queries return false.
TEST_F(ChannelStoreTest, MonitorFlagIsExclusive)
{
    SettingsStore::setMonitoredSubmix(1);
    SettingsStore::setMonitoredSubmix(2);
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        EXPECT_EQ(flag(n, "monitor"), n == 2) << n;
        EXPECT_EQ(SettingsStore::isSubmixMonitored(n), n == 2) << n;
    }
    EXPECT_FALSE(SettingsStore::isSubmixMonitored(4));
    EXPECT_FALSE(SettingsStore::isSubmixMonitored(-1));

    SettingsStore::setMonitoredSubmix(4);
    for (SubmixID n = 0; n < Submix::Count; ++n)
        EXPECT_FALSE(flag(n, "monitor")) << n;

    SettingsStore::setMonitoredSubmix(0);
    SettingsStore::clearSubmixMonitor();
    for (SubmixID n = 0; n < Submix::Count; ++n)
        EXPECT_FALSE(SettingsStore::isSubmixMonitored(n)) << n;
}

// With no flag stored, submix 0 counts as selected.
TEST_F(ChannelStoreTest, SelectedSubmixIsExclusiveAndTheFirstWins)
{
    EXPECT_EQ(SettingsStore::selectedSubmix(), 0);

    {
        // Writing the raw keys past the setter leaves two submixes flagged, and the lowest index,
        // 1, wins.
        SettingsStore::Access access{QStringLiteral("current_settings"), QStringLiteral("submixes")};
        access.setValue("1/selected", true);
        access.setValue("3/selected", true);
    }
    EXPECT_EQ(SettingsStore::selectedSubmix(), 1);

    SettingsStore::setSelectedSubmix(3);
    for (SubmixID n = 0; n < Submix::Count; ++n)
        EXPECT_EQ(flag(n, "selected"), n == 3) << n;
    EXPECT_EQ(SettingsStore::selectedSubmix(), 3);

    // An out-of-range number clears every flag, and selectedSubmix then falls back to 0.
    SettingsStore::setSelectedSubmix(7);
    for (SubmixID n = 0; n < Submix::Count; ++n)
        EXPECT_FALSE(flag(n, "selected")) << n;
    EXPECT_EQ(SettingsStore::selectedSubmix(), 0);
}

TEST_F(ChannelStoreTest, SubmixValues)
{
    SettingsStore::setSubmixVolume(2, 42.5f);
    SettingsStore::setSubmixOutputDevice(2, "Speakers (USB)");
    reopenStore();
    QString device;
    SettingsStore::submixOutputDevice(2, device);
    EXPECT_EQ(device, "Speakers (USB)");
    // The volume is read from the file directly as a number.
    EXPECT_FLOAT_EQ(stored(SubmixesPath + "2/volume").toFloat(), 42.5f);
}

TEST_F(ChannelStoreTest, ChannelExistsBySanitisedNameAndExactCase)
{
    SettingsStore::setChannelColor("A/B", Qt::blue);
    SettingsStore::setChannelColor("Game", Qt::red);
    // The name "A/B" is stored as group "A_B".
    EXPECT_EQ(storedGroups(ChannelsPath), (QStringList{"A_B", "Game"}));

    const struct
    {
        QString name;
        bool exists;
    } cases[] = {{"A/B", true},  {"A_B", true},   {"A\\B", true}, {"a/b", false},
                 {"Game", true}, {"game", false}, {"", false},    {"Chat", false}};
    for (const auto &c : cases)
        EXPECT_EQ(SettingsStore::channelExists(c.name), c.exists) << c.name.toStdString();
}

// channelNameTaken compares sanitised names in any letter case and also counts channel-order
// entries that have no group. The second argument names a channel that does not count against
// itself, so a rename to another case of its own name is allowed.
TEST_F(ChannelStoreTest, NameIsTakenInAnyLetterCaseByAnotherChannel)
{
    ASSERT_TRUE(SettingsStore::addChannel("Game", "Virtual input A", Qt::red, 9, QString(), -1));
    ASSERT_TRUE(SettingsStore::addChannel("Mic/Line", "Mic", Qt::red, 6, QString(), -1));
    // An order entry without a group still names a channel.
    {
        // Appends an order entry with no matching channel group, to show that such entries still
        // block the name.
        SettingsStore::Access access{QStringLiteral("current_settings")};
        QStringList order = SettingsStore::readChannelsOrder(access.settings());
        order.append("Orphan");
        SettingsStore::writeChannelsOrder(order, access.settings());
        access.markWritten();
    }

    const struct
    {
        QString name;
        QString except;
        bool taken;
    } cases[] = {
        {"Game", "", true},
        {"GAME", "", true},
        {"game", "Chat", true},
        {"mic_line", "", true},
        {"MIC\\LINE", "", true},
        {"orphan", "", true},
        {"Chat", "", false},
        {"Gamer", "", false},
        // The channel's own name in another case is not taken by itself.
        {"GAME", "Game", false},
        {"Game", "Game", false},
        {"mic/line", "Mic/Line", false},
        {"Game", "Mic/Line", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SettingsStore::channelNameTaken(c.name, c.except), c.taken)
            << c.name.toStdString() << " except " << c.except.toStdString();
}
