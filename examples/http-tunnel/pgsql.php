<?php
// HTTP tunnel script for PostgreSQL (see tunnel-common.php). Every request opens its own session
// in UTF8 with DateStyle ISO and extra_float_digits 3, so dates and floats arrive in one exact form.
require __DIR__ . '/tunnel-common.php';

function pg_conninfo_value($value)
{
    return "'" . str_replace(["\\", "'"], ["\\\\", "\\'"], $value) . "'";
}

tunnel_run(
    function () {
        $parts = [];
        foreach (['host' => 'host', 'port' => 'port', 'dbname' => 'db', 'user' => 'user', 'password' => 'password'] as $key => $name) {
            $value = tunnel_param($name);
            if ($key === 'port' && (int) $value <= 0) {
                continue;
            }
            if ($value !== '') {
                $parts[] = $key . '=' . pg_conninfo_value($value);
            }
        }
        $connection = @pg_connect(implode(' ', $parts), PGSQL_CONNECT_FORCE_NEW);
        if ($connection === false) {
            $error = error_get_last();
            throw new RuntimeException($error ? preg_replace('/^pg_connect\(\): /', '', $error['message']) : 'Cannot connect to the database');
        }
        pg_set_client_encoding($connection, 'UTF8');
        pg_query($connection, 'SET DateStyle TO ISO; SET extra_float_digits TO 3');
        return $connection;
    },
    function ($connection) {
        return (string) (pg_version($connection)['server'] ?? '');
    },
    function ($connection) {
        return '<DatabaseEncoding>' . tunnel_cdata((string) pg_parameter_status($connection, 'server_encoding')) . '</DatabaseEncoding>';
    },
    function ($connection, $sql) {
        $result = @pg_query($connection, $sql);
        if ($result === false) {
            throw new RuntimeException(pg_last_error($connection));
        }
        $count = pg_num_fields($result);
        if ($count === 0) {
            return [[], null, pg_affected_rows($result), null];
        }
        $columns = [];
        $bytea = [];
        for ($i = 0; $i < $count; $i++) {
            $oid = pg_field_type_oid($result, $i);
            $bytea[$i] = $oid == 17;
            $table = pg_field_table($result, $i);
            $columns[] = ['name' => pg_field_name($result, $i), 'attributes' => [
                'Type' => pg_field_type($result, $i), 'TypeOid' => $oid, 'Length' => pg_field_size($result, $i),
                'Table' => $table === false ? '' : $table,
            ]];
        }
        $rows = [];
        while (($row = pg_fetch_row($result)) !== false) {
            foreach ($bytea as $i => $isBytea) {
                if ($isBytea && $row[$i] !== null) {
                    $row[$i] = pg_unescape_bytea($row[$i]);
                }
            }
            $rows[] = $row;
        }
        return [$columns, $rows, pg_affected_rows($result), null];
    }
);
