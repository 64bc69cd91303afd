-- Roles with passwords. A login user is not a member of the application role; it enables the role
-- in one transaction: r08.enable_role checks the grant and the password's proof and grants the role,
-- the session runs SET ROLE, r08.end_enable_role revokes the grant, and the transaction commits.
-- No other session ever sees the membership, and afterwards the session acts as the role without
-- being a member of it: a later SET ROLE without the password is refused.
--
-- The proof is a challenge and response: r08.role_challenge gives the session the role's salt and
-- Argon2id cost and a fresh nonce; the session derives the role key from the password and sends
-- HMAC-SHA-256(key, nonce). Neither the password nor the key ever travels, so a server that logs
-- every statement with its parameters logs nothing a reader could enable the role with.

CREATE SCHEMA r08;

-- Which login user may enable which role.
CREATE TABLE r08.role_grant (usr text NOT NULL, role text NOT NULL, PRIMARY KEY (usr, role));

-- Per role: a random salt and the Argon2id cost a session derives the role key with, and the key.
-- The password itself is never sent or kept; the key is readable by the owner only.
CREATE TABLE r08.role_secret (role text PRIMARY KEY, salt bytea NOT NULL, ops_limit bigint NOT NULL,
                              mem_limit bigint NOT NULL, role_key bytea NOT NULL);

REVOKE ALL ON r08.role_grant, r08.role_secret FROM PUBLIC;

-- HMAC-SHA-256 (RFC 2104) for a key of at most one block (the role keys are 32 bytes).
CREATE FUNCTION r08.hmac_sha256(p_key bytea, p_message bytea) RETURNS bytea
LANGUAGE plpgsql IMMUTABLE STRICT SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  k bytea := p_key || decode(repeat('00', 64 - length(p_key)), 'hex');
  inner_pad bytea := k;
  outer_pad bytea := k;
BEGIN
  FOR i IN 0 .. 63 LOOP
    inner_pad := set_byte(inner_pad, i, get_byte(k, i) # 54);
    outer_pad := set_byte(outer_pad, i, get_byte(k, i) # 92);
  END LOOP;
  RETURN sha256(outer_pad || sha256(inner_pad || p_message));
END $$;

-- The session's pending challenge lives in temporary objects of the owner: they belong to this
-- session alone, end with it, and the login user can neither read nor write them. The attempt
-- counter is a sequence because a sequence is not rolled back: a failed answer still uses the
-- challenge up. A same-named object the user made first is refused, never trusted.
CREATE FUNCTION r08.challenge_store() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  owners oid[];
  me oid := (SELECT r.oid FROM pg_roles AS r WHERE r.rolname = current_user);
BEGIN
  SELECT array_agg(c.relowner) INTO owners FROM pg_class AS c
   WHERE c.oid IN (to_regclass('pg_temp.r08_role_challenge'), to_regclass('pg_temp.r08_role_attempt'));
  IF owners IS NULL THEN
    CREATE TEMPORARY TABLE r08_role_challenge (role text NOT NULL, nonce bytea NOT NULL, attempt bigint NOT NULL);
    CREATE TEMPORARY SEQUENCE r08_role_attempt;
  ELSIF cardinality(owners) <> 2 OR owners <> ARRAY[me, me] THEN
    RAISE EXCEPTION 'the session''s role challenge was replaced by another user''s objects';
  END IF;
END $$;

-- A new challenge for `p_role`, replacing any earlier one of the session: the nonce (32 bytes from
-- the server's strong random source) and what the session needs to derive the key; the salt and cost
-- are NULL for a role without a password.
CREATE FUNCTION r08.role_challenge(p_role text, OUT salt bytea, OUT ops_limit bigint, OUT mem_limit bigint,
                                   OUT nonce bytea)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  PERFORM r08.challenge_store();
  nonce := decode(replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', ''), 'hex');
  DELETE FROM pg_temp.r08_role_challenge;
  INSERT INTO pg_temp.r08_role_challenge (role, nonce, attempt)
  VALUES (p_role, nonce, nextval('pg_temp.r08_role_attempt') + 1);
  SELECT s.salt, s.ops_limit, s.mem_limit INTO salt, ops_limit, mem_limit
    FROM r08.role_secret AS s WHERE s.role = p_role;
END $$;

-- The first answer to the session's challenge, right or wrong, uses it up.
CREATE FUNCTION r08.enable_role(p_role text, p_response bytea) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  pending_role text;
  pending_nonce bytea;
  pending_attempt bigint;
  attempt bigint;
  stored bytea;
  expected bytea;
  difference integer;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM r08.role_grant WHERE usr = session_user AND role = p_role) THEN
    PERFORM r08ora.fail(1924, p_role);
  END IF;
  PERFORM r08.challenge_store();
  SELECT c.role, c.nonce, c.attempt INTO pending_role, pending_nonce, pending_attempt
    FROM pg_temp.r08_role_challenge AS c;
  DELETE FROM pg_temp.r08_role_challenge;
  attempt := nextval('pg_temp.r08_role_attempt');
  SELECT s.role_key INTO stored FROM r08.role_secret AS s WHERE s.role = p_role;
  IF pending_role = p_role AND pending_attempt = attempt AND stored IS NOT NULL AND length(p_response) = 32 THEN
    expected := r08.hmac_sha256(stored, pending_nonce);
    -- Every byte is compared, so the time taken tells nothing of where the answer differs.
    SELECT bit_or(get_byte(expected, i) # get_byte(p_response, i)) INTO difference
      FROM generate_series(0, 31) AS i;
  END IF;
  IF difference IS DISTINCT FROM 0 THEN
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

REVOKE ALL ON FUNCTION r08.hmac_sha256(bytea, bytea), r08.challenge_store() FROM PUBLIC;
GRANT USAGE ON SCHEMA r08 TO PUBLIC;
