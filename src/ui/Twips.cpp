/*
 * Checks twips() at compile time: 6855 gives 13725 / 30 = 457.
 */
#include "Twips.h"

static_assert(kinfile::twips(6855) == 457);
static_assert(kinfile::twips(5595) == 373);
static_assert(kinfile::twips(15) == 1);
