# The installed layout. The prefix is the product's own folder (default /opt/lumatrel):
#   <prefix>/bin/lumatrel                                   the desktop application
#   <prefix>/sbin/lumatreld                                 the service; "lumatreld --install" writes its unit
#   <prefix>/share/applications/lumatrel.desktop            the desktop entry, naming the program and icon by path
#   <prefix>/share/icons/hicolor/256x256/apps/lumatrel.png  the icon, rendered from resources/images/svg/mark.svg
#   <prefix>/uninstall                                      the updater's place: the parent of the program's
#                                                           folder, owned by the product; not installed by this build
# The program and the icon are named by path because the prefix is outside the desktop's search
# folders; the entry is written at install time so that "cmake --install --prefix" is honoured.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "/opt/lumatrel" CACHE PATH "Install prefix: the product's own folder" FORCE)
endif()

install(FILES "${CMAKE_BINARY_DIR}/resources/images/common-icon.png"
  DESTINATION share/icons/hicolor/256x256/apps RENAME lumatrel.png)

set(desktop_entry_template "${CMAKE_SOURCE_DIR}/resources/desktop/lumatrel.desktop.in")
install(CODE "
  set(LUMATREL_PRODUCT_NAME \"${LUMATREL_PRODUCT_NAME}\")
  set(LUMATREL_INSTALLED_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/bin/lumatrel\")
  set(LUMATREL_INSTALLED_ICON \"\${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/256x256/apps/lumatrel.png\")
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/lumatrel.desktop\")
  message(STATUS \"Installing: \${entry}\")
  configure_file(\"${desktop_entry_template}\" \"\${entry}\" @ONLY)
  file(CHMOD \"\${entry}\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
")
