# `cmake --install` lays the game out as a desktop program: the program in bin/, its resources
# in share/vellichord/ (found from the program as ../share/vellichord), and the desktop entry,
# icons and AppStream metadata where the desktop looks for them, all under one id.
include(GNUInstallDirs)
set(VC_APP_ID io.vellichord.Vellichord)
set(VC_ICON_SIZES 16 22 24 32 48 64 128 256)

if(NOT CMAKE_INSTALL_DATADIR STREQUAL "share" OR CMAKE_INSTALL_BINDIR MATCHES "/")
  message(WARNING "The installed program looks for its resources in ../share/vellichord beside "
                  "its own folder; with these install folders it needs VELLICHORD_RESOURCES.")
endif()

if(TARGET vellichord)
  install(TARGETS vellichord RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET vc_data)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/app/resources/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/vellichord)
endif()

# The icons are drawn by artgen at each size, into the hicolor theme's layout.
if(TARGET artgen)
  set(icons)
  foreach(size ${VC_ICON_SIZES})
    set(icon ${PROJECT_BINARY_DIR}/icons/${size}x${size}/apps/${VC_APP_ID}.png)
    add_custom_command(
      OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}/apps
      COMMAND artgen --icon ${size} ${icon}
      DEPENDS artgen
      VERBATIM)
    list(APPEND icons ${icon})
  endforeach()
  add_custom_target(vc_icons ALL DEPENDS ${icons})
  install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${VC_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${VC_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
