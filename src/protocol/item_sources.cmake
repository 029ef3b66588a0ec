target_sources(scc_protocol PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/funcmenuops.h ${CMAKE_CURRENT_LIST_DIR}/maskfield.h
  ${CMAKE_CURRENT_LIST_DIR}/funcbuilders.cpp ${CMAKE_CURRENT_LIST_DIR}/funcbuilders.h
  ${CMAKE_CURRENT_LIST_DIR}/itemreplies.cpp ${CMAKE_CURRENT_LIST_DIR}/itemreplies.h)
