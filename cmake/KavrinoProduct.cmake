# The product's texts, computed once for the code, the packaging, the tests
# and the benchmarks: its name and version (from project(), so that a new
# version is one line there) and the maker's texts, and what the windows
# compose of them.

# The maker's texts. Neutral defaults under .example; a packager sets real ones
# with -D. They end up inside C++ string literals and a web address, so each is
# checked here rather than trusted.
set(KAVRINO_MAKER_EMAIL "support@kavrino.example" CACHE STRING "Maker's contact e-mail, shown in the window caption")
set(KAVRINO_MAKER_QQ "10000" CACHE STRING "Maker's QQ number, shown on the contact line")
set(KAVRINO_UPDATE_HOST "www.kavrino.example" CACHE STRING "Host of the maker's update page (opened over HTTPS)")
set(KAVRINO_WEB_DOMAIN "kavrino.example" CACHE STRING "Maker's web domain, shown in the application title")

set(kavrino_host_pattern "^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$")
if(NOT KAVRINO_MAKER_EMAIL MATCHES "^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+$")
    message(FATAL_ERROR "KAVRINO_MAKER_EMAIL '${KAVRINO_MAKER_EMAIL}' is not a plain e-mail address")
endif()
if(NOT KAVRINO_MAKER_QQ MATCHES "^[0-9]+$")
    message(FATAL_ERROR "KAVRINO_MAKER_QQ '${KAVRINO_MAKER_QQ}' must be digits only")
endif()
if(NOT KAVRINO_UPDATE_HOST MATCHES "${kavrino_host_pattern}")
    message(FATAL_ERROR "KAVRINO_UPDATE_HOST '${KAVRINO_UPDATE_HOST}' is not a host name")
endif()
if(NOT KAVRINO_WEB_DOMAIN MATCHES "${kavrino_host_pattern}")
    message(FATAL_ERROR "KAVRINO_WEB_DOMAIN '${KAVRINO_WEB_DOMAIN}' is not a domain name")
endif()

# "Kavrino转换器": the name of the Start-menu entry and the installer.
set(KAVRINO_SHORT_PRODUCT_NAME "Kavrino转换器")
# The product name as the Chinese texts and the resources write it, with the version.
set(KAVRINO_PRODUCT_NAME "${KAVRINO_SHORT_PRODUCT_NAME}${PROJECT_VERSION}")
set(KAVRINO_WINDOW_CAPTION "${KAVRINO_PRODUCT_NAME}---${KAVRINO_MAKER_EMAIL}")
set(KAVRINO_APPLICATION_TITLE "${KAVRINO_PRODUCT_NAME}___by:${KAVRINO_WEB_DOMAIN}")
set(KAVRINO_CONTACT_LINE "QQ：${KAVRINO_MAKER_QQ}")
set(KAVRINO_UPDATE_PAGE "https://${KAVRINO_UPDATE_HOST}/vip/Kavrino.html")
# For scripts that read the build's cache (the Windows start-up bench).
set(KAVRINO_PRODUCT_NAME "${KAVRINO_PRODUCT_NAME}" CACHE INTERNAL "The product name with its version")
