// The test programs' common headers, parsed once per build tree.
#pragma once

#include "pch/widgets.h"

#include <QtTest>
