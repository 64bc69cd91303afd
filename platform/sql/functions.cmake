target_sources(r08core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OracleDates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OracleFunctions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OracleNumbers.cpp
)
