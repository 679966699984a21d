#include "game/Circle.h"
