// The one instance of the pre-settings (see vantel_settings.h).
#include "renderer/settings/vantel_settings.h"

c_VANTEL_PRESETTINGS vantelPreSettings;
