// The one instance of the pre-settings (see vantel_settings.h).
#include "renderer/library/vantel_settings.h"

c_VANTEL_PRESETTINGS vantelPreSettings;
