# The build constants of both programs. Every built-in value the system relies on lives here,
# as a cache variable, and reaches the code through the generated header LumatrelBuildSettings.h.

set(LUMATREL_VERSION "2.21.0" CACHE STRING "Application version; also the protocol version of the service link")
set(LUMATREL_PRODUCT_NAME "Lumatrel" CACHE STRING "Product name: application name, settings organisation, log folder")
set(LUMATREL_PROVIDER_ID "5f93c1e7a2d8b6f01e3a" CACHE STRING "Provider identifier: 20 lower-case hexadecimal digits")
set(LUMATREL_CRYPTO_PLATFORM "lumatrel-desktop-link" CACHE STRING "Additional authenticated data of every AES-256-GCM operation")
set(LUMATREL_PLATFORM "linux" CACHE STRING "Platform word")
set(LUMATREL_SUBPLATFORM "standalone" CACHE STRING "Sub-platform word")
set(LUMATREL_DAEMON_SOCKET "/tmp/com.lumatrel.lumatreld" CACHE STRING "Service socket")
set(LUMATREL_CLIENT_INSTANCE_KEY "com.lumatrel.lumatrel" CACHE STRING "Desktop application: name of its command socket and, with .lock, of its single-instance lock file in the user's runtime folder")
set(LUMATREL_CLIENT_PRIVATE_RUNTIME_FOLDER "runtime" CACHE STRING "Desktop application: folder in its application-data folder for the command socket and the single-instance lock when the session has no runtime folder")
set(LUMATREL_DAEMON_LOG_NAME "lumatreld" CACHE STRING "Log name of the service")
set(LUMATREL_CLIENT_LOG_NAME "lumatrel" CACHE STRING "Log name of the desktop application")
set(LUMATREL_OPENVPN_PROGRAM "/usr/sbin/openvpn" CACHE FILEPATH "The openvpn program the service runs")
set(LUMATREL_RUNTIME_DIR "/run/lumatreld" CACHE PATH "Runtime folder of the service; each VPN session keeps its private management socket folder in it")
set(LUMATREL_REPEATED_NOTIFICATION_INTERVAL_MS "500" CACHE STRING "The service sends the desktop program the same message at most once in this many milliseconds, however often a session repeats it, and holds back a server address only when it repeats the last one sent within this many milliseconds: a reconnect's address is announced whenever it differs from the one before")
set(LUMATREL_WEB_DOMAIN "lumatrel.com" CACHE STRING "Product web site's domain: the organisation domain of both programs")
set(LUMATREL_WEB_SITE_URL "https://lumatrel.com" CACHE STRING "Product web site's home page; the recovery, subscription, review, support, terms and privacy pages lie below it")
set(LUMATREL_SERVICE_NAME "lumatreld" CACHE STRING "systemd unit name of the service, without the .service suffix")
set(LUMATREL_SYSTEMD_UNIT_FOLDER "/etc/systemd/system" CACHE PATH "Folder of the service's unit file")
set(LUMATREL_SYSTEMCTL_PROGRAM "/usr/bin/systemctl" CACHE FILEPATH "The systemctl program that installs, starts and stops the service")
set(LUMATREL_API_BASE_URL "https://api.lumatrel.com" CACHE STRING "Account service's API host: login, register, account, connect, notifications")
set(LUMATREL_SERVICE_BASE_URL "https://service.lumatrel.com" CACHE STRING "Second service host: provision, update, review, platform links")
# Bounds of what the backend may send: far above any real reply, low enough that a broken or hostile
# server cannot fill memory, the settings file or the application-data folder.
set(LUMATREL_REPLY_MAX_BYTES "4194304" CACHE STRING "Largest reply body the desktop program reads, after decompression (4 MiB)")
set(LUMATREL_ICON_MAX_BYTES "1048576" CACHE STRING "Largest platform-link icon the desktop program keeps (1 MiB)")
set(LUMATREL_ICON_MAX_SIDE "2048" CACHE STRING "Largest width and height in pixels of a platform-link icon, checked before it is decoded")
set(LUMATREL_ICON_MAX_JPEG_SCANS "64" CACHE STRING "Most scans of a progressive JPEG icon, each decoded over the whole image (tools write 6 to 18)")
set(LUMATREL_ICON_MAX_COUNT "16" CACHE STRING "Most platform-link icons one reply keeps, for its first links (with the icon bound, 16 MiB)")
set(LUMATREL_SHORT_TEXT_MAX_LENGTH "256" CACHE STRING "Longest title, name or button text from the account service that the desktop program keeps or shows, in characters")
set(LUMATREL_LONG_TEXT_MAX_LENGTH "4096" CACHE STRING "Longest message or joined error text from the account service that the desktop program keeps or shows, in characters")
set(LUMATREL_CONFIGURATION_TAGS_MAX_COUNT "64" CACHE STRING "Most tags the desktop program keeps for one server configuration, its first distinct ones")
set(LUMATREL_REPLY_ERRORS_MAX_COUNT "64" CACHE STRING "Most entries of the update request's error list that the desktop program keeps, its first distinct complete ones (the other requests keep one refusal, or joined messages cut to the long-text bound)")
# Bounds of what the programs write: far above a day of real sessions, low enough that a flood of
# lines (a VPN server's datagrams, say) cannot fill the disk.
set(LUMATREL_LOG_MAX_BYTES_PER_DAY "33554432" CACHE STRING "Largest log file of one day of either program (32 MiB); later lines of the day reach standard output only")
set(LUMATREL_OPENVPN_MUTE "20" CACHE STRING "Most consecutive openvpn log lines of one kind that reach the service (openvpn's --mute)")
set(LUMATREL_SESSION_LOG_LINES_BURST "2000" CACHE STRING "Most lines of one VPN session's own words (openvpn's log lines, and messages held back from the desktop program as repeats) that reach the service's log at once: a connect that is pushed 500 routes logs about 550 lines within a moment, and a disconnect right after it about 500 more. The burst fills up again at the rate below while the session is quiet")
set(LUMATREL_SESSION_LOG_LINES_PER_SECOND "100" CACHE STRING "Lines of one VPN session's own words that reach the service's log in a second once its burst is used up; the rest are counted, and the count is logged once a second and when the session ends. Whatever the desktop program is told (changes of state, errors, messages) always reaches the log")

# Pass-phrase hints of the settings store: fixed words, the provider identifier is appended.
set(LUMATREL_HINT_PROVIDER "JjphbsakQdmyd:uaavk:" CACHE STRING "Settings hint: provider registration")
set(LUMATREL_HINT_NOTIFICATIONS "XfmsnnwdpthaJdtaLknkd:extmk:" CACHE STRING "Settings hint: notifications")
set(LUMATREL_HINT_VPN_STATISTICS "HYXLzxuavroywNmyqx:sdcdu:" CACHE STRING "Settings hint: traffic statistics")
set(LUMATREL_HINT_BANNER "SnlvsnVsntz:izqyp:" CACHE STRING "Settings hint: banner")
set(LUMATREL_HINT_ACCOUNT "OyiposaWiypm:nqgat:" CACHE STRING "Settings hint: account")
set(LUMATREL_HINT_REVIEW_STATE "WaclziGnbsbLyxif:fcdlj:" CACHE STRING "Settings hint: review state")
set(LUMATREL_HINT_SETTINGS "SettingsModel:linux:" CACHE STRING "Settings hint: user settings")
set(LUMATREL_HINT_CONFIGURATIONS "ConfigurationsListModel:linux:" CACHE STRING "Settings hint: configurations")
set(LUMATREL_HINT_VPN_RATINGS "VPNRatingsListListModel:linux:" CACHE STRING "Settings hint: connection ratings")
set(LUMATREL_HINT_PLATFORM_LINKS "PlatformLinksListModel:linux:" CACHE STRING "Settings hint: platform links")

set(LUMATREL_BUILD_SETTINGS_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/LumatrelBuildSettings.h.in"
               "${LUMATREL_BUILD_SETTINGS_DIR}/LumatrelBuildSettings.h" @ONLY)
