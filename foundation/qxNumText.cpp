#include "qxNumText.h"
