set(R08_SQL_FUNCTION_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/OracleDatesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OracleFunctionsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OracleNumbersTest.cpp
)
