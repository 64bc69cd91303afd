-- Oracle's functions where PostgreSQL lacks the function or behaves differently. Plain SQL where
-- possible, so that the planner inlines them into the statement; no extension needed.
-- Session settings read here: r08.nls_date_format, r08.nls_numeric_characters,
-- r08.server_time_zone, r08.clock_offset_seconds (unset or '' means the default).

CREATE SCHEMA r08ora;

-- The database's error messages by code, filled from the client's error catalogue when the
-- database is made, so that both back ends word an error alike. %s marks a named part.
CREATE TABLE r08ora.error_text (code integer PRIMARY KEY, message text NOT NULL);

CREATE FUNCTION r08ora.fail(p_code integer, VARIADIC p_parts text[] DEFAULT '{}') RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
  template text;
BEGIN
  SELECT message INTO template FROM r08ora.error_text WHERE code = p_code;
  RAISE EXCEPTION USING ERRCODE = 'R' || lpad((p_code % 10000)::text, 4, '0'),
    MESSAGE = format(coalesce(template, 'ORA-' || lpad(p_code::text, 5, '0')), VARIADIC p_parts);
END $$;

-- ---------------------------------------------------------------------------------------------
-- Session language parameters

CREATE FUNCTION r08ora.nls_date_format() RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT coalesce(nullif(current_setting('r08.nls_date_format', true), ''), 'DD-MON-RR') $$;

CREATE FUNCTION r08ora.nls_decimal() RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT substr(coalesce(nullif(current_setting('r08.nls_numeric_characters', true), ''), '.,'), 1, 1) $$;

CREATE FUNCTION r08ora.nls_group() RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT substr(coalesce(nullif(current_setting('r08.nls_numeric_characters', true), ''), '.,'), 2, 1) $$;

-- ---------------------------------------------------------------------------------------------
-- Numbers

-- At most 15 significant digits after the decimal point, as the client computes its doubles; whole
-- numbers stay exact.
CREATE FUNCTION r08ora.significant(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN n = trunc(n) THEN trunc(n) ELSE round(n, 14 - floor(log(abs(n)))::int) END $$;

-- "12", "-3", ".5", "-.25"; the session's decimal character.
CREATE FUNCTION r08ora.to_char(n numeric) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT replace(regexp_replace(trim_scale(r08ora.significant(n))::text, '^(-?)0\.', '\1.'), '.', r08ora.nls_decimal()) $$;

-- Blanks around, a sign, digits with at most one decimal character, an optional exponent.
CREATE FUNCTION r08ora.to_number(t text) RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN nullif(t, '') IS NULL THEN NULL
               WHEN t ~ ('^[ \t\r\n]*[+-]?([0-9]+(' || regexp_replace(r08ora.nls_decimal(), '([^0-9A-Za-z])', '\\\1') ||
                         '[0-9]*)?|' || regexp_replace(r08ora.nls_decimal(), '([^0-9A-Za-z])', '\\\1') ||
                         '[0-9]+)([eE][+-]?[0-9]+)?[ \t\r\n]*$')
               THEN replace(btrim(t, E' \t\r\n'), r08ora.nls_decimal(), '.')::numeric
               ELSE r08ora.fail(1722)::numeric END $$;

-- TO_NUMBER(text, format) for the elements 9 0 . , D G, a leading FM, S first or last, MI last
-- (ORA-01481 for any other); a text that does not fit the format is ORA-01722.
CREATE FUNCTION r08ora.to_number(t text, fmt text) RETURNS numeric LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
  f text := upper(fmt);
  i integer := 1;
  c text;
  sign text := '';  -- 'S<' leading S, 'S>' trailing S, 'MI'
  int_part text := '';
  dec_element text := '';
  fraction_part text := '';
  v text;
  negative boolean := false;
  grp text;
  dec text;
  normalized text := '';
  int_digits integer := 0;
  fraction_digits integer := 0;
  in_fraction boolean := false;
BEGIN
  IF t IS NULL OR t = '' OR fmt IS NULL OR fmt = '' THEN RETURN NULL; END IF;
  IF substr(f, 1, 2) = 'FM' THEN i := 3; END IF;
  IF substr(f, i, 1) = 'S' THEN sign := 'S<'; i := i + 1; END IF;
  WHILE i <= char_length(f) LOOP
    c := substr(f, i, 1);
    IF c IN ('9', '0') THEN
      IF dec_element = '' THEN int_part := int_part || c; ELSE fraction_part := fraction_part || c; END IF;
    ELSIF c IN (',', 'G') AND dec_element = '' THEN int_part := int_part || c;
    ELSIF c IN ('.', 'D') AND dec_element = '' THEN dec_element := c;
    ELSIF c = 'S' AND i = char_length(f) AND sign = '' THEN sign := 'S>';
    ELSIF substr(f, i) = 'MI' AND sign = '' THEN sign := 'MI'; i := i + 1;
    ELSE PERFORM r08ora.fail(1481);
    END IF;
    i := i + 1;
  END LOOP;
  IF translate(int_part || fraction_part, ',G', '') = '' THEN PERFORM r08ora.fail(1481); END IF;
  v := btrim(t, E' \t\r\n');
  IF v = '' THEN PERFORM r08ora.fail(1722); END IF;
  IF sign IN ('', 'S<') THEN
    negative := left(v, 1) = '-';
    IF sign = 'S<' AND left(v, 1) NOT IN ('-', '+') THEN PERFORM r08ora.fail(1722); END IF;
    IF negative OR sign = 'S<' THEN v := substr(v, 2); END IF;
  ELSE
    negative := right(v, 1) = '-';
    IF sign = 'S>' AND right(v, 1) NOT IN ('-', '+') THEN PERFORM r08ora.fail(1722); END IF;
    IF negative OR sign = 'S>' THEN v := left(v, -1); END IF;
  END IF;
  grp := CASE WHEN strpos(int_part, 'G') > 0 THEN r08ora.nls_group() WHEN strpos(int_part, ',') > 0 THEN ',' ELSE '' END;
  dec := CASE WHEN dec_element = 'D' THEN r08ora.nls_decimal() ELSE dec_element END;
  FOR k IN 1 .. char_length(v) LOOP
    c := substr(v, k, 1);
    IF c BETWEEN '0' AND '9' THEN
      normalized := normalized || c;
      IF in_fraction THEN fraction_digits := fraction_digits + 1; ELSE int_digits := int_digits + 1; END IF;
    ELSIF grp <> '' AND c = grp AND NOT in_fraction THEN
      CONTINUE;
    ELSIF dec <> '' AND c = dec AND NOT in_fraction THEN
      in_fraction := true;
      normalized := normalized || '.';
    ELSE
      PERFORM r08ora.fail(1722);
    END IF;
  END LOOP;
  IF int_digits + fraction_digits = 0 OR int_digits > char_length(translate(int_part, ',G', ''))
     OR fraction_digits > char_length(fraction_part) THEN
    PERFORM r08ora.fail(1722);
  END IF;
  RETURN ((CASE WHEN negative THEN '-' ELSE '' END) || normalized)::numeric;
END $$;

-- The value a NUMBER(precision, scale) column stores: rounded half away from zero to the scale,
-- refused past the precision.
CREATE FUNCTION r08ora.fit_number(n numeric, p_precision integer, p_scale integer, p_column text) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN round(n, p_scale) = 0 THEN 0
               WHEN abs(round(n, p_scale)) >= 10::numeric ^ (p_precision - p_scale) THEN r08ora.fail(1438)::numeric
               ELSE round(n, p_scale) END $$;

-- ---------------------------------------------------------------------------------------------
-- Texts: Oracle has no empty text, '' is NULL

CREATE FUNCTION r08ora.fit_text(t text, p_length integer, p_column text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN char_length(t) > p_length
               THEN r08ora.fail(12899, p_column, char_length(t)::text, p_length::text)
               ELSE nullif(t, '') END $$;

-- Where a position starts: 0 is the first character, a negative one counts from the end; NULL
-- past either end.
-- One expression without FROM, so that the planner inlines it: a function it cannot inline is
-- planned again at every call of the function that calls it (SUBSTR of a routine's result).
CREATE FUNCTION r08ora.substr_start(s text, p numeric) RETURNS bigint LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN trunc(p) = 0 THEN CASE WHEN char_length(s) >= 1 THEN 1 END
               WHEN trunc(p) < 0 THEN CASE WHEN greatest(trunc(p), -1e15) + char_length(s) + 1 >= 1
                                           THEN (greatest(trunc(p), -1e15) + char_length(s) + 1)::bigint END
               WHEN trunc(p) <= char_length(s) THEN least(trunc(p), 1e15)::bigint END $$;

CREATE FUNCTION r08ora.substr(s text, p numeric) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT nullif(substr(s, r08ora.substr_start(s, p)::int), '') $$;

CREATE FUNCTION r08ora.substr(s text, p numeric, n numeric) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN trunc(n) < 1 THEN NULL
               ELSE nullif(substr(s, r08ora.substr_start(s, p)::int, least(trunc(n), 2147483647)::int), '') END $$;

-- A longer text is cut to the width, on the right for both sides; the result stops at 4,000
-- characters, the longest text a value holds.
CREATE FUNCTION r08ora.lpad(s text, n numeric, fill text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN s = '' OR fill = '' OR trunc(n) < 1 THEN NULL ELSE lpad(s, least(trunc(n), 4000)::int, fill) END $$;

CREATE FUNCTION r08ora.rpad(s text, n numeric, fill text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN s = '' OR fill = '' OR trunc(n) < 1 THEN NULL ELSE rpad(s, least(trunc(n), 4000)::int, fill) END $$;

CREATE FUNCTION r08ora.instr(s text, sub text) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN s = '' OR sub = '' THEN NULL ELSE strpos(s, sub)::numeric END $$;

-- INSTR(s, sub, position[, occurrence]): where the occurrence-th sub starts, counting from the
-- position, or backwards from the end when it is negative; 0 when none, or for position 0.
CREATE FUNCTION r08ora.instr(s text, sub text, p numeric, occurrence numeric DEFAULT 1) RETURNS numeric
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
  n bigint := char_length(s);
  len bigint := char_length(sub);
  nth bigint := trunc(greatest(least(occurrence, 1e15), -1e15));
  start bigint := trunc(greatest(least(p, 1e15), -1e15));
  at bigint;
  found bigint := 0;
  step integer := 1;
BEGIN
  IF s = '' OR sub = '' OR s IS NULL OR sub IS NULL OR p IS NULL OR occurrence IS NULL THEN RETURN NULL; END IF;
  IF nth < 1 THEN PERFORM r08ora.fail(1428, nth::text); END IF;
  IF start = 0 THEN RETURN 0; END IF;
  IF start > 0 THEN
    at := start;
  ELSE
    at := least(n + start + 1, n - len + 1);
    step := -1;
  END IF;
  WHILE at >= 1 AND at + len - 1 <= n LOOP
    IF substr(s, at::int, len::int) = sub THEN
      found := found + 1;
      IF found = nth THEN RETURN at; END IF;
    END IF;
    at := at + step;
  END LOOP;
  RETURN 0;
END $$;

-- TRIM(LEADING | TRAILING | BOTH c FROM s): c is one character (ORA-30001), a blank without one.
CREATE FUNCTION r08ora.trim_set(c text) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN c = '' THEN NULL WHEN char_length(c) <> 1 THEN r08ora.fail(30001) ELSE c END $$;

CREATE FUNCTION r08ora.trim_leading(s text, c text DEFAULT ' ') RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT nullif(ltrim(s, r08ora.trim_set(c)), '') $$;

CREATE FUNCTION r08ora.trim_trailing(s text, c text DEFAULT ' ') RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT nullif(rtrim(s, r08ora.trim_set(c)), '') $$;

CREATE FUNCTION r08ora.trim_both(s text, c text DEFAULT ' ') RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT nullif(btrim(s, r08ora.trim_set(c)), '') $$;

-- ---------------------------------------------------------------------------------------------
-- Dates

-- The server's wall clock in its own zone, moved by the test offset, to the second; one value for
-- the whole statement.
CREATE FUNCTION r08ora.sysdate() RETURNS timestamp(0) LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT date_trunc('second', (statement_timestamp() AT TIME ZONE
              coalesce(nullif(current_setting('r08.server_time_zone', true), ''), current_setting('TimeZone')))
            + make_interval(secs => coalesce(nullif(current_setting('r08.clock_offset_seconds', true), ''), '0')::float8
                                    + 1e-6))::timestamp(0) $$;

-- A DATE holds the years 1 to 9999 (ORA-01841 past them).
CREATE FUNCTION r08ora.checked_date(d timestamp) RETURNS timestamp(0) LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN d < TIMESTAMP '0001-01-01 00:00:00' OR d >= TIMESTAMP '10000-01-01 00:00:00'
               THEN r08ora.fail(1841)::timestamp ELSE d END $$;

-- Date arithmetic, to the second as a DATE keeps it.
CREATE FUNCTION r08ora.date_add(d timestamp, n numeric) RETURNS timestamp(0) LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT r08ora.checked_date((d + make_interval(secs => round(greatest(least(n, 1e7), -1e7) * 86400)::float8))::timestamp(0)) $$;

-- DATE - DATE: the days between, with the fraction of a day.
CREATE FUNCTION r08ora.date_diff(a timestamp, b timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT extract(epoch FROM a - b) / 86400 $$;

CREATE FUNCTION r08ora.is_last_day(d timestamp) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT date_trunc('day', d) = date_trunc('month', d) + interval '1 month' - interval '1 day' $$;

-- The last day of the month, at the same time of day.
CREATE FUNCTION r08ora.last_day(d timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT (date_trunc('month', d) + interval '1 month' - interval '1 day' + (d - date_trunc('day', d)))::timestamp(0) $$;

-- Whole months; from the last day of a month to the last day of the target month, else a day the
-- target month lacks gives its last day (as PostgreSQL's interval arithmetic does).
CREATE FUNCTION r08ora.add_months(d timestamp, n numeric) RETURNS timestamp(0) LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT r08ora.checked_date(CASE WHEN r08ora.is_last_day(d) THEN r08ora.last_day(d + make_interval(months => m))
                                   ELSE (d + make_interval(months => m))::timestamp(0) END)
   FROM (SELECT trunc(greatest(least(n, 1e6), -1e6))::int AS m) AS months $$;

-- Whole months when both dates fall on the same day of the month or both on the last day of their
-- months, else the months plus the difference of days and times over 31 days.
CREATE FUNCTION r08ora.months_between(a timestamp, b timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN extract(day FROM a) = extract(day FROM b) OR (r08ora.is_last_day(a) AND r08ora.is_last_day(b))
               THEN months
               ELSE months + (extract(epoch FROM a - date_trunc('month', a)) - extract(epoch FROM b - date_trunc('month', b)))
                             / (31 * 86400) END
   FROM (SELECT (extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b)
                AS months) AS m $$;

-- The first later date on the named day of the week, at the same time of day: English names,
-- full or their first three letters, in any case (ORA-01846 for any other text).
CREATE FUNCTION r08ora.next_day(d timestamp, day_name text) RETURNS timestamp(0) LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN d IS NULL OR nullif(day_name, '') IS NULL THEN NULL
               WHEN w IS NULL THEN r08ora.fail(1846)::timestamp
               ELSE (d + make_interval(days => 7 - (extract(dow FROM d)::int - w + 8) % 7))::timestamp(0) END
   FROM (SELECT coalesce(array_position(ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY'],
                                        upper(rtrim(day_name))),
                         array_position(ARRAY['SUN', 'MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT'], upper(rtrim(day_name))))
                AS w) AS named $$;

-- TRUNC(date, unit) (round_up false) and ROUND(date, unit): the units CC SCC, SYYYY YYYY YEAR SYEAR
-- YYY YY Y, Q, MONTH MON MM RM, WW IW W, DDD DD J, DAY DY D (weeks from Sunday), HH HH12 HH24, MI;
-- any other is ORA-01898. ROUND goes up from the 1st of July, the 16th of a month (of the quarter's
-- second month), noon, half an hour, half a minute, and for weeks from half a week.
CREATE FUNCTION r08ora.date_unit(d timestamp, unit text, round_up boolean) RETURNS timestamp(0)
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
  u text := upper(replace(unit, ' ', ''));
  y integer := extract(year FROM d);
  m integer := extract(month FROM d);
  start timestamp;
  step interval;
  up boolean;
BEGIN
  IF d IS NULL OR unit IS NULL OR unit = '' THEN RETURN NULL; END IF;
  IF u IN ('CC', 'SCC') THEN
    start := make_timestamp((y - 1) / 100 * 100 + 1, 1, 1, 0, 0, 0); step := '100 years'; up := (y - 1) % 100 >= 50;
  ELSIF u IN ('SYYYY', 'YYYY', 'YEAR', 'SYEAR', 'YYY', 'YY', 'Y') THEN
    start := date_trunc('year', d); step := '1 year'; up := m >= 7;
  ELSIF u = 'Q' THEN
    start := date_trunc('quarter', d); step := '3 months';
    up := (m - 1) % 3 = 2 OR ((m - 1) % 3 = 1 AND extract(day FROM d) >= 16);
  ELSIF u IN ('MONTH', 'MON', 'MM', 'RM') THEN
    start := date_trunc('month', d); step := '1 month'; up := extract(day FROM d) >= 16;
  ELSIF u IN ('WW', 'W', 'IW', 'DAY', 'DY', 'D') THEN
    start := CASE u WHEN 'WW' THEN date_trunc('year', d) + ((extract(doy FROM d)::int - 1) / 7 * 7) * interval '1 day'
                    WHEN 'W' THEN date_trunc('month', d) + ((extract(day FROM d)::int - 1) / 7 * 7) * interval '1 day'
                    WHEN 'IW' THEN date_trunc('week', d)
                    ELSE date_trunc('day', d) - extract(dow FROM d)::int * interval '1 day' END;
    step := '7 days'; up := d - start >= interval '3 days 12 hours';
  ELSIF u IN ('DDD', 'DD', 'J') THEN
    start := date_trunc('day', d); step := '1 day'; up := extract(hour FROM d) >= 12;
  ELSIF u IN ('HH', 'HH12', 'HH24') THEN
    start := date_trunc('hour', d); step := '1 hour'; up := extract(minute FROM d) >= 30;
  ELSIF u = 'MI' THEN
    start := date_trunc('minute', d); step := '1 minute'; up := extract(second FROM d) >= 30;
  ELSE
    PERFORM r08ora.fail(1898);
  END IF;
  RETURN r08ora.checked_date(CASE WHEN round_up AND up THEN start + step ELSE start END);
END $$;

CREATE FUNCTION r08ora.trunc_date(d timestamp, unit text DEFAULT 'DD') RETURNS timestamp(0) LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT r08ora.date_unit(d, unit, false) $$;

CREATE FUNCTION r08ora.round_date(d timestamp, unit text DEFAULT 'DD') RETURNS timestamp(0) LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT r08ora.date_unit(d, unit, true) $$;

-- One element of a date format model: its kind (the Oracle element, 'FM', 'PUNCT' or 'LIT'), how
-- its letters are written ('U' MON, 'C' Mon, 'L' mon) and, for punctuation and quoted text, the text.
CREATE TYPE r08ora.date_element AS (kind text, letters text, literal text);

-- The elements DD D DY DAY MM MON MONTH YYYY YY RR RRRR HH HH12 HH24 MI SS AM PM A.M. P.M. J FM, punctuation
-- (- / , . ; : blank) and "quoted text"; anything else is ORA-01821.
CREATE FUNCTION r08ora.date_elements(fmt text) RETURNS r08ora.date_element[]
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  -- Longest first, so that MONTH wins over MON and MM, HH24 over HH.
  keywords constant text[] := ARRAY['MONTH', 'A.M.', 'P.M.', 'HH24', 'HH12', 'YYYY', 'RRRR', 'DDD', 'DAY', 'MON',
                                    'DY', 'DD', 'MM', 'YY', 'RR', 'HH', 'MI', 'SS', 'AM', 'PM', 'FM', 'D', 'J'];
  out r08ora.date_element[] := '{}';
  i integer := 1;
  n integer := char_length(fmt);
  c text;
  rest text;
  k text;
  found text;
  close integer;
  letters text;
BEGIN
  WHILE i <= n LOOP
    c := substr(fmt, i, 1);
    IF c = '"' THEN
      close := strpos(substr(fmt, i + 1), '"');
      IF close = 0 THEN PERFORM r08ora.fail(1821); END IF;
      out := out || ROW('LIT', 'U', substr(fmt, i + 1, close - 1))::r08ora.date_element;
      i := i + close + 1;
      CONTINUE;
    END IF;
    IF strpos('-/,.;: ', c) > 0 THEN
      IF cardinality(out) > 0 AND out[cardinality(out)].kind = 'PUNCT' THEN
        out[cardinality(out)].literal := out[cardinality(out)].literal || c;
      ELSE
        out := out || ROW('PUNCT', 'U', c)::r08ora.date_element;
      END IF;
      i := i + 1;
      CONTINUE;
    END IF;
    rest := substr(fmt, i, 5);
    found := NULL;
    FOREACH k IN ARRAY keywords LOOP
      IF upper(substr(rest, 1, char_length(k))) COLLATE "C" = k THEN found := k; EXIT; END IF;
    END LOOP;
    IF found IS NULL OR found = 'DDD' THEN PERFORM r08ora.fail(1821); END IF;
    letters := CASE WHEN substr(rest, 1, 1) ~ '[a-z]' THEN 'L'
                    WHEN char_length(found) > 1 AND substr(rest, 2, 1) ~ '[a-z]' THEN 'C' ELSE 'U' END;
    out := out || ROW(CASE WHEN found IN ('HH', 'HH12') THEN 'HH12' WHEN found = 'PM' THEN 'AM'
                           WHEN found = 'P.M.' THEN 'A.M.' ELSE found END,
                      letters, NULL)::r08ora.date_element;
    i := i + char_length(found);
  END LOOP;
  RETURN out;
END $$;

-- The same model as a pattern of PostgreSQL's to_char: FM there touches one element only, so it is
-- repeated in front of every element while the model's FM is on.
CREATE FUNCTION r08ora.to_char_pattern(fmt text) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  e r08ora.date_element;
  out text := '';
  fill boolean := true;
  names constant text[] := ARRAY['DY', 'DAY', 'MON', 'MONTH'];
BEGIN
  FOREACH e IN ARRAY r08ora.date_elements(fmt) LOOP
    IF e.kind = 'FM' THEN fill := NOT fill; CONTINUE; END IF;
    IF e.kind = 'PUNCT' THEN out := out || e.literal; CONTINUE; END IF;
    IF e.kind = 'LIT' THEN out := out || '"' || replace(replace(e.literal, '\', '\\'), '"', '\"') || '"'; CONTINUE; END IF;
    IF NOT fill THEN out := out || 'FM'; END IF;
    out := out || CASE
      WHEN e.kind = ANY (names) AND e.letters = 'L' THEN lower(e.kind)
      WHEN e.kind = ANY (names) AND e.letters = 'C' THEN substr(e.kind, 1, 1) || lower(substr(e.kind, 2))
      WHEN e.kind = 'AM' AND e.letters = 'L' THEN 'am'
      WHEN e.kind = 'A.M.' AND e.letters = 'L' THEN 'a.m.'
      WHEN e.kind = 'RR' THEN 'YY'
      WHEN e.kind = 'RRRR' THEN 'YYYY'
      ELSE e.kind END;
  END LOOP;
  RETURN out;
END $$;

CREATE FUNCTION r08ora.date_to_char(d timestamp, fmt text) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT nullif(to_char(d, r08ora.to_char_pattern(fmt)), '') $$;

-- Without a format: the session's date format.
CREATE FUNCTION r08ora.date_to_char(d timestamp) RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT r08ora.date_to_char(d, r08ora.nls_date_format()) $$;

-- TO_DATE with Oracle's leniencies: any punctuation matches punctuation, MM/MON/MONTH and
-- YY/YYYY, RR/RRRR stand in for each other, time elements at the end may be missing. Two-digit RR
-- years: 00-49 this century, 50-99 the last. A format without year or month takes them from
-- today, the day defaults to the 1st.
CREATE FUNCTION r08ora.to_date(t text, fmt text) RETURNS timestamp(0) LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
  months constant text[] := ARRAY['JANUARY', 'FEBRUARY', 'MARCH', 'APRIL', 'MAY', 'JUNE', 'JULY', 'AUGUST',
                                  'SEPTEMBER', 'OCTOBER', 'NOVEMBER', 'DECEMBER'];
  days constant text[] := ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY'];
  date_kinds constant text[] := ARRAY['DD', 'D', 'DY', 'DAY', 'MM', 'MON', 'MONTH', 'YYYY', 'YY', 'RR', 'RRRR', 'J'];
  e r08ora.date_element;
  n integer := char_length(t);
  pos integer := 1;
  run integer;
  width integer;
  digits integer;
  v integer;
  y integer; mo integer; dd integer; hh integer; mi integer; ss integer; wd integer;
  pm boolean;
  twelve boolean := false;
  today timestamp;
  result timestamp;
  name_list text[];
  lengths integer[];
  i integer;
  len integer;
  marker text;
BEGIN
  IF t IS NULL OR t = '' OR fmt IS NULL OR fmt = '' THEN RETURN NULL; END IF;
  FOREACH e IN ARRAY r08ora.date_elements(fmt) LOOP
    CONTINUE WHEN e.kind = 'FM';
    IF e.kind = 'PUNCT' THEN
      -- Any punctuation matches, and none is needed where the digits are complete.
      WHILE pos <= n AND substr(t, pos, 1) ~ '[!-/:-@\[-`{-~]' LOOP pos := pos + 1; END LOOP;
      WHILE pos <= n AND substr(t, pos, 1) = ' ' LOOP pos := pos + 1; END LOOP;
      CONTINUE;
    END IF;
    IF e.kind <> 'LIT' THEN
      WHILE pos <= n AND substr(t, pos, 1) = ' ' LOOP pos := pos + 1; END LOOP;
    END IF;
    IF pos > n THEN
      -- Only the time may be left out at the end.
      IF e.kind = ANY (date_kinds) THEN PERFORM r08ora.fail(1840); END IF;
      CONTINUE;
    END IF;
    IF e.kind = 'LIT' THEN
      IF upper(substr(t, pos, char_length(e.literal))) <> upper(e.literal) THEN PERFORM r08ora.fail(1861); END IF;
      pos := pos + char_length(e.literal);
      CONTINUE;
    END IF;
    IF e.kind IN ('AM', 'A.M.') THEN
      marker := NULL;
      FOREACH marker IN ARRAY ARRAY['A.M.', 'P.M.', 'AM', 'PM'] LOOP
        EXIT WHEN upper(substr(t, pos, char_length(marker))) = marker;
        marker := NULL;
      END LOOP;
      IF marker IS NULL THEN PERFORM r08ora.fail(1855); END IF;
      pm := substr(marker, 1, 1) = 'P';
      pos := pos + char_length(marker);
      CONTINUE;
    END IF;
    -- Names: months for MON and MONTH (and MM before a letter), days for DY and DAY; full names
    -- first, so that "DECEMBER" is not read as "DEC" followed by "EMBER".
    IF e.kind IN ('MON', 'MONTH', 'DY', 'DAY') OR (e.kind = 'MM' AND substr(t, pos, 1) !~ '[0-9]') THEN
      name_list := CASE WHEN e.kind IN ('DY', 'DAY') THEN days ELSE months END;
      v := NULL;
      FOREACH len IN ARRAY ARRAY[0, 3] LOOP
        FOR i IN 1 .. cardinality(name_list) LOOP
          marker := CASE WHEN len = 0 THEN name_list[i] ELSE substr(name_list[i], 1, len) END;
          IF upper(substr(t, pos, char_length(marker))) = marker THEN
            v := i;
            pos := pos + char_length(marker);
            EXIT;
          END IF;
        END LOOP;
        EXIT WHEN v IS NOT NULL;
      END LOOP;
      IF v IS NULL THEN PERFORM r08ora.fail(CASE WHEN e.kind IN ('DY', 'DAY') THEN 1846 ELSE 1843 END); END IF;
      IF e.kind IN ('DY', 'DAY') THEN wd := v; ELSE mo := v; END IF;
      CONTINUE;
    END IF;
    -- Numbers: up to the element's width in digits.
    run := char_length(substring(substr(t, pos) FROM '^[0-9]*'));
    width := CASE WHEN e.kind IN ('YYYY', 'RRRR') THEN 4
                  WHEN e.kind IN ('YY', 'RR') THEN CASE WHEN run IN (3, 4) THEN run ELSE 2 END
                  WHEN e.kind = 'D' THEN 1 WHEN e.kind = 'J' THEN 7 ELSE 2 END;
    digits := least(run, width);
    IF digits = 0 THEN PERFORM r08ora.fail(1858); END IF;
    v := substr(t, pos, digits)::integer;
    pos := pos + digits;
    CASE e.kind
      WHEN 'DD' THEN IF v NOT BETWEEN 1 AND 31 THEN PERFORM r08ora.fail(1847); END IF; dd := v;
      WHEN 'D' THEN IF v NOT BETWEEN 1 AND 7 THEN PERFORM r08ora.fail(1846); END IF; wd := v;
      WHEN 'MM' THEN IF v NOT BETWEEN 1 AND 12 THEN PERFORM r08ora.fail(1843); END IF; mo := v;
      WHEN 'HH12' THEN IF v NOT BETWEEN 1 AND 12 THEN PERFORM r08ora.fail(1849); END IF; hh := v; twelve := true;
      WHEN 'HH24' THEN IF v NOT BETWEEN 0 AND 23 THEN PERFORM r08ora.fail(1850); END IF; hh := v;
      WHEN 'MI' THEN IF v NOT BETWEEN 0 AND 59 THEN PERFORM r08ora.fail(1851); END IF; mi := v;
      WHEN 'SS' THEN IF v NOT BETWEEN 0 AND 59 THEN PERFORM r08ora.fail(1852); END IF; ss := v;
      WHEN 'J' THEN
        IF v NOT BETWEEN 1 AND 5373484 THEN PERFORM r08ora.fail(1854); END IF;
        y := extract(year FROM to_date(v::text, 'J')); mo := extract(month FROM to_date(v::text, 'J'));
        dd := extract(day FROM to_date(v::text, 'J'));
      ELSE
        y := v;
        IF digits <= 2 AND e.kind IN ('RR', 'RRRR') THEN
          y := CASE WHEN v < 50 THEN 2000 + v ELSE 1900 + v END;
        ELSIF digits <= 2 AND e.kind = 'YY' THEN
          y := extract(year FROM r08ora.sysdate())::integer / 100 * 100 + v;
        END IF;
        IF y = 0 THEN PERFORM r08ora.fail(1841); END IF;
    END CASE;
  END LOOP;
  WHILE pos <= n AND substr(t, pos, 1) = ' ' LOOP pos := pos + 1; END LOOP;
  IF pos <= n THEN PERFORM r08ora.fail(1830); END IF;

  today := r08ora.sysdate();
  IF y IS NULL OR mo IS NULL THEN
    y := coalesce(y, extract(year FROM today)::integer);
    mo := coalesce(mo, extract(month FROM today)::integer);
  END IF;
  dd := coalesce(dd, 1);
  hh := coalesce(hh, 0);
  IF twelve AND pm IS NOT NULL THEN hh := hh % 12 + CASE WHEN pm THEN 12 ELSE 0 END; END IF;
  IF dd > extract(day FROM make_date(y, mo, 1) + interval '1 month' - interval '1 day') THEN
    PERFORM r08ora.fail(1839);
  END IF;
  result := make_timestamp(y, mo, dd, hh, coalesce(mi, 0), coalesce(ss, 0));
  IF wd IS NOT NULL AND wd <> extract(dow FROM result)::integer + 1 THEN PERFORM r08ora.fail(1835); END IF;
  RETURN result;
END $$;

-- Without a format: the session's date format.
CREATE FUNCTION r08ora.to_date(t text) RETURNS timestamp(0) LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT r08ora.to_date(t, r08ora.nls_date_format()) $$;

GRANT USAGE ON SCHEMA r08ora TO PUBLIC;
GRANT SELECT ON r08ora.error_text TO PUBLIC;
