# SPDX-License-Identifier: MIT
# cmake -DSOURCE=page20.php -DOUTPUT=page20-2-en.html -DPRODUCT=2 -DLANG=en -P SitePageVariant.cmake
# The payment page for one product and language: its html element names them, since a file of
# the installed site takes no query.
file(READ ${SOURCE} _page)
set(_from "<html lang=\"fr\" class=\"l-fr p-1\" data-product=\"1\">")
string(FIND "${_page}" "${_from}" _at)
if(_at EQUAL -1)
    message(FATAL_ERROR "${SOURCE} does not begin its html element with ${_from}")
endif()
string(REPLACE "${_from}"
       "<html lang=\"${LANG}\" class=\"l-${LANG} p-${PRODUCT}\" data-product=\"${PRODUCT}\">"
       _page "${_page}")
file(WRITE ${OUTPUT} "${_page}")
