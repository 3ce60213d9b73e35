# The Debian package (scripts/empacotar.sh): the program and its companions in
# /opt/quelvora, a launcher in /usr/bin, a desktop entry and an icon.
set(QUELVORA_PASTA_PACOTE opt/quelvora)
# The package takes only the programs below; installing never waits for the whole tree.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS quelvora RUNTIME DESTINATION ${QUELVORA_PASTA_PACOTE})
foreach(alvo Move_Atualizacao quelvora-assinar quelvora-rtf)
  if(TARGET ${alvo})
    install(TARGETS ${alvo} RUNTIME DESTINATION ${QUELVORA_PASTA_PACOTE})
  endif()
endforeach()
if(EXISTS ${PROJECT_SOURCE_DIR}/messaging/som/Alerta.wav)
  install(FILES ${PROJECT_SOURCE_DIR}/messaging/som/Alerta.wav DESTINATION ${QUELVORA_PASTA_PACOTE})
endif()
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/quelvora.sh DESTINATION usr/bin RENAME quelvora)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quelvora.desktop DESTINATION usr/share/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quelvora.png DESTINATION usr/share/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelvora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quelvora <suporte@quelvora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Gestão de clínicas médicas e odontológicas")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the database drivers, the
# sound plugin and Qt's own Portuguese texts; scanners when present.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, libqt6multimedia6, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsane1")
include(CPack)
