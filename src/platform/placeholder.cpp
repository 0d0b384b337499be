namespace kv { void platformPlaceholder() {} }
