-- Roles with passwords. A login user is not a member of the application role; it enables the role
-- in one transaction: r08.enable_role checks the grant and the password's key and grants the role,
-- the session runs SET ROLE, r08.end_enable_role revokes the grant, and the transaction commits.
-- No other session ever sees the membership, and afterwards the session acts as the role without
-- being a member of it: a later SET ROLE without the password is refused.

CREATE SCHEMA r08;

-- Which login user may enable which role.
CREATE TABLE r08.role_grant (usr text NOT NULL, role text NOT NULL, PRIMARY KEY (usr, role));

-- Per role: a random salt and the Argon2id cost a session derives the role key with, and the
-- SHA-256 of that key. The password itself is never sent or kept.
CREATE TABLE r08.role_secret (role text PRIMARY KEY, salt bytea NOT NULL, ops_limit bigint NOT NULL,
                              mem_limit bigint NOT NULL, key_hash bytea NOT NULL);

REVOKE ALL ON r08.role_grant, r08.role_secret FROM PUBLIC;

-- What a session needs to derive the key of a role; no row for a role that has no password.
CREATE FUNCTION r08.role_salt(p_role text, OUT salt bytea, OUT ops_limit bigint, OUT mem_limit bigint)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
$$ SELECT s.salt, s.ops_limit, s.mem_limit FROM r08.role_secret AS s WHERE s.role = p_role $$;

CREATE FUNCTION r08.enable_role(p_role text, p_key bytea) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  stored bytea;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM r08.role_grant WHERE usr = session_user AND role = p_role) THEN
    PERFORM r08ora.fail(1924, p_role);
  END IF;
  SELECT key_hash INTO stored FROM r08.role_secret WHERE role = p_role;
  -- Hashes of what the caller sent are compared, so the comparison's time tells nothing of the key.
  IF stored IS NULL OR p_key IS NULL OR sha256(p_key) <> stored THEN
    PERFORM r08ora.fail(1979, p_role);
  END IF;
  EXECUTE format('GRANT %I TO %I', p_role, session_user);
END $$;

-- Only the roles this schema hands out are taken back.
CREATE FUNCTION r08.end_enable_role(p_role text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM r08.role_secret WHERE role = p_role) THEN
    EXECUTE format('REVOKE %I FROM %I', p_role, session_user);
  END IF;
END $$;

GRANT USAGE ON SCHEMA r08 TO PUBLIC;
