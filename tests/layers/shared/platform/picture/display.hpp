// The picture.
#pragma once
