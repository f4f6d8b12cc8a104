#include "common/AudioTypes.h"

void registerAudioMetaTypes()
{
    // SubmixID is an int; the names are what moc wrote into the signatures.
    qRegisterMetaType<SubmixID>("SubmixID");
    qRegisterMetaType<QList<SubmixID>>("QList<SubmixID>");
    qRegisterMetaType<QList<SubmixID>>("QVector<SubmixID>");
    qRegisterMetaType<AudioSampleStatus>("AudioSampleStatus");
    qRegisterMetaType<ChannelLevel>("ChannelLevel");
}
