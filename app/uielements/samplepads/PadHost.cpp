#include "uielements/samplepads/PadHost.h"

#include "settings/SettingsStore.h"
#include "uielements/kit/ColorDialog.h"

namespace {

PadHost *s_instance = nullptr;

} // namespace

PadHost::~PadHost()
{
    resignInstance();
}

PadHost *PadHost::instance()
{
    return s_instance;
}

void PadHost::becomeInstance()
{
    s_instance = this;
}

void PadHost::resignInstance()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void PadHost::tell(const QString &text)
{
    if (s_instance != nullptr)
        s_instance->messageDialog()->tell(text);
}

QString PadHost::submixText(SubmixID submix)
{
    // The display text of a submix is the name the store files its groups under.
    return SettingsStore::mixGroupName(submix);
}
