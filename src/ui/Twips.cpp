// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Twips.h"

static_assert(kinfile::twips(6855) == 457);
static_assert(kinfile::twips(5595) == 373);
static_assert(kinfile::twips(15) == 1);
