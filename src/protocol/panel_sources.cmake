# Panel builders, the reply dispatcher, the main decoders and the auto set-up.
target_sources(scc_protocol PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/panelbuilders.cpp ${CMAKE_CURRENT_LIST_DIR}/panelbuilders.h
  ${CMAKE_CURRENT_LIST_DIR}/mainpanelops.h ${CMAKE_CURRENT_LIST_DIR}/registermap.h
  ${CMAKE_CURRENT_LIST_DIR}/mainreplies.cpp ${CMAKE_CURRENT_LIST_DIR}/mainreplies.h
  ${CMAKE_CURRENT_LIST_DIR}/autosetup.cpp ${CMAKE_CURRENT_LIST_DIR}/autosetup.h
  ${CMAKE_CURRENT_LIST_DIR}/dispatcher.cpp ${CMAKE_CURRENT_LIST_DIR}/dispatcher.h)

# The "Auto Message" window.
add_library(scc_protocol_gui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/form6window.cpp ${CMAKE_CURRENT_LIST_DIR}/form6window.h)
target_link_libraries(scc_protocol_gui PUBLIC scc_protocol scc_core scc_core_gui Qt6::Widgets)
set_target_properties(scc_protocol_gui PROPERTIES AUTOMOC ON)
