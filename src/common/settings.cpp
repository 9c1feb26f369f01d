#include "common/settings.h"

settings_state settings;
