// The application icon (icon resource 128).
#pragma once

#include <QIcon>

QIcon LoadAppIcon();
