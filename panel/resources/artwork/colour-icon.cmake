# Writes one theme's copy of an own control icon: @FG@ becomes the theme's colour.
file(READ ${IN} svg)
string(REPLACE "@FG@" "${COLOUR}" svg "${svg}")
file(WRITE ${OUT} "${svg}")
