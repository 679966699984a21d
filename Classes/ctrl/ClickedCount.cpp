/*
 * Holds the one shared tap counter, zero at program start.
 */
#include "ctrl/ClickedCount.h"

int ClickedCount = 0;
