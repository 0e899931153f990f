#pragma once

#include <map>
#include <string>
#include <string_view>

namespace pointsd {

// The name-value fields a browser sends: a form body ("application/x-www-form-urlencoded")
// and the "Cookie" header. A name given twice keeps its first value.
class HttpFields {
public:
    using Fields = std::map<std::string, std::string, std::less<>>;

    static Fields ParseForm(std::string_view body);
    static Fields ParseCookies(std::string_view header);
    // The value of a field, "" when absent.
    static std::string Get(const Fields& fields, std::string_view name);
};

}  // namespace pointsd
