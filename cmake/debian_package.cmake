# The Debian package (scripts/package.sh): everything the install rules put
# under the prefix, laid out for /usr, with the library packages it needs found
# by dpkg-shlibdeps and every program stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrelday)
set(CPACK_PACKAGE_VENDOR "The Kestrelday authors")
set(CPACK_PACKAGE_CONTACT "The Kestrelday authors <authors@kestrelday.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal organiser with a daily schedule, alarms and reminders")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kestrelday is a desktop personal organiser that stays in the notification area
and a small tool bar. It keeps a daily schedule with alarms and pop-up
reminders, a To-Do list and a note for every date, a month calendar that
highlights busy dates, a contact book with several address books, coloured
sticky notes on the desktop, and a search over all of it. Calendars and
contacts sync with CalDAV and CardDAV servers.
.
Each user's data stays in a program folder of their own
(~/.local/share/kestrelday), which removing the package leaves alone.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The autostart entry goes to /etc/xdg: an absolute place, installed under the
# package's root.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.kestrelday.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, so dpkg-shlibdeps cannot see them: Qt's Wayland platform, what
# opens help and web pages, and a font with Arial's metrics, which the windows
# name.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/../resources/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
