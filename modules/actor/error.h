#pragma once

#include <stdexcept>
#include <string>

namespace actor {

// Error codes of the actor layer. The engine looks at 21, 83, 85 and 86.
enum ErrorCode : int {
    rc_parent_coop_not_registered = 19,
    rc_coop_already_registered = 21,
    rc_environment_stopping = 22,
    rc_agent_not_in_coop = 23,
    rc_evt_handler_already_provided = 30,
    rc_agent_unknown_state = 31,
    rc_subscription_to_mchain = 80,
    rc_no_svc_handlers = 83,
    rc_more_than_one_svc_handler = 84,
    rc_svc_not_handled = 85,
    rc_svc_result_not_received_yet = 86,
    rc_svc_request_on_own_thread = 87,
    rc_svc_result_type_mismatch = 88,
};

// The layer's own exception: an error code and a text.
class Error : public std::runtime_error
{
public:
    Error(int code, const std::string &text) : std::runtime_error(text), m_code(code) {}

    int error_code() const noexcept { return m_code; }

private:
    int m_code;
};

} // namespace actor
