#include "LinkFixture.h"
