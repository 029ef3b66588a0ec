// A link source that reaches up into the function menu.
#include "link.h"
#include "funcmenu/funcmenu.h"
